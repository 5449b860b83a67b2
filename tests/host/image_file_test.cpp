/*
 * Tests the search for the rule image, vesk.com, in a temporary tree that stands in for the
 * user's, the system's and the installed directories. The fixture points HOME and the two XDG
 * variables into that tree, so the settings of the machine running the tests do not count. One
 * test puts files in the directories and checks which one is chosen; the other two vary the
 * environment and check the list of directories and its order.
 */
#include "platform/host/image_file.h"
#include "tests/host/files_fixture.h"

#include <vector>

namespace {

using files_test::ScopedEnv;
using files_test::TempTree;

// A tree with the three places: config/vesk, bin (the executable's) and
// share/vesk; `files` are made in it, a trailing '/' making a directory.
class RuleImagePlaces : public ::testing::Test {
  protected:
    RuleImagePlaces()
        : config_("XDG_CONFIG_HOME", tree.at("config").c_str()),
          home_("HOME", tree.at("home").c_str()),
          system_("XDG_CONFIG_DIRS", tree.at("xdg").c_str()) {
        for (const char* d : {"config/vesk", "home/.config/vesk", "xdg/vesk", "bin", "share/vesk"})
            tree.fileAndDirectories(std::string(d) + "/.keep");
    }
    // Makes the files, runs the search and gives the result relative to the tree. An entry must
    // not be empty, since its last character decides between file and directory.
    std::string found(const std::vector<std::string>& files) {
        for (const std::string& f : files) {
            if (f.back() == '/')
                tree.directory(f.substr(0, f.size() - 1));
            else
                tree.file(f, "x");
        }
        std::string path = host::findRuleImage(tree.at("bin/"));
        // The extra one drops the slash after the root: with root "/tmp/t", "/tmp/t/bin/vesk.com"
        // becomes "bin/vesk.com".
        return path.empty() ? "" : path.substr(tree.root().size() + 1);
    }
    // Must stay ahead of the environment settings: members are built in the order of declaration,
    // and the settings' initialisers ask the tree for paths.
    TempTree tree;
    ScopedEnv config_;
    ScopedEnv home_;
    ScopedEnv system_;
};

TEST_F(RuleImagePlaces, TheFirstPlaceHoldingOneByTheNameRuleDecides) {
    struct Case {
        std::vector<std::string> files;
        std::string found;
    };
    const Case cases[] = {
        {{}, ""},
        {{"share/vesk/vesk.com"}, "bin/../share/vesk/vesk.com"},
        {{"bin/vesk.com", "share/vesk/vesk.com"}, "bin/vesk.com"},
        {{"config/vesk/VESK.COM", "bin/vesk.com"}, "config/vesk/VESK.COM"},
        {{"bin/VESK.COM"}, "bin/VESK.COM"},
        {{"bin/Vesk.com", "bin/vesk.com"}, "bin/vesk.com"},
        // Two in other letter case: none there, the next place is looked at.
        {{"config/vesk/VESK.COM", "config/vesk/Vesk.Com", "share/vesk/vesk.com"},
         "bin/../share/vesk/vesk.com"},
        // Only ordinary files count.
        {{"bin/vesk.com/", "share/vesk/vesk.com"}, "bin/../share/vesk/vesk.com"},
        {{"bin/xvesk.com", "bin/vesk.co"}, ""},
        // The system's rules come between the user's and the installed ones.
        {{"xdg/vesk/vesk.com", "bin/vesk.com", "share/vesk/vesk.com"}, "xdg/vesk/vesk.com"},
        {{"config/vesk/vesk.com", "xdg/vesk/vesk.com"}, "config/vesk/vesk.com"},
    };
    for (const Case& c : cases) {
        for (const char* d : {"config/vesk", "xdg/vesk", "bin", "share/vesk"}) {
            // Emptied for each case, or a file left by an earlier case in a place searched sooner
            // would win.
            std::filesystem::remove_all(tree.at(d));
            tree.directory(d);
        }
        EXPECT_EQ(found(c.files), c.found) << c.files.size() << " " << c.found;
    }
}

TEST_F(RuleImagePlaces, TheConfigPlaceFollowsXdgConfigHomeElseHome) {
    tree.file("home/.config/vesk/vesk.com");
    tree.file("config/vesk/vesk.com");
    const std::string bin = tree.at("bin/");
    struct Case {
        const char* xdg;
        const char* home;
        std::vector<std::string> places;
    };
    const std::string xdg = tree.at("config"), home = tree.at("home");
    const std::string system = tree.at("xdg") + "/vesk/";
    const Case cases[] = {
        {xdg.c_str(), home.c_str(), {xdg + "/vesk/", system, bin, bin + "../share/vesk/"}},
        {nullptr, home.c_str(), {home + "/.config/vesk/", system, bin, bin + "../share/vesk/"}},
        {"", home.c_str(), {home + "/.config/vesk/", system, bin, bin + "../share/vesk/"}},
        {"relative", home.c_str(), {home + "/.config/vesk/", system, bin, bin + "../share/vesk/"}},
        {nullptr, nullptr, {system, bin, bin + "../share/vesk/"}},
    };
    for (const Case& c : cases) {
        // These cover the fixture's settings for one round and put them back at its end.
        ScopedEnv x("XDG_CONFIG_HOME", c.xdg);
        ScopedEnv h("HOME", c.home);
        EXPECT_EQ(host::ruleImagePlaces(bin), c.places) << (c.xdg ? c.xdg : "unset");
    }
    // The fixture's XDG_CONFIG_HOME holds again here, so of the two files made above the one under
    // config is found, not the one under home.
    EXPECT_EQ(host::findRuleImage(bin), xdg + "/vesk/vesk.com");
}

TEST_F(RuleImagePlaces, TheSystemPlacesFollowXdgConfigDirsElseEtcXdg) {
    const std::string bin = tree.at("bin/");
    const std::string after[] = {bin, bin + "../share/vesk/"};
    struct Case {
        const char* dirs;
        std::vector<std::string> places;
    };
    // An unset or empty variable gives the default /etc/xdg, but one holding only relative entries
    // gives no system place at all.
    const Case cases[] = {
        {nullptr, {"/etc/xdg/vesk/"}},
        {"", {"/etc/xdg/vesk/"}},
        // In their order; empty and relative entries are no places.
        {"/site:relative::/etc/xdg", {"/site/vesk/", "/etc/xdg/vesk/"}},
        {"relative", {}},
    };
    for (const Case& c : cases) {
        ScopedEnv d("XDG_CONFIG_DIRS", c.dirs);
        // The user's own directory is not among the places expected here, although the fixture has
        // XDG_CONFIG_HOME set: the shared list leaves it out.
        std::vector<std::string> wanted = c.places;
        wanted.insert(wanted.end(), std::begin(after), std::end(after));
        EXPECT_EQ(host::sharedImagePlaces(bin), wanted) << (c.dirs ? c.dirs : "unset");
    }
}

} // namespace
