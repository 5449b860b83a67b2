#include "platform/host/path_walk.h"
#include "tests/host/files_fixture.h"

#include <cerrno>
#include <cstring>

namespace {

using files_test::TempTree;

struct Walked {
    std::string directory; // as /proc names it, relative to the tree
    std::string name;
    int error;
};

Walked walk(const TempTree& tree, const std::string& path) {
    std::string name;
    int fd = host::openParentOf(path, name);
    if (fd < 0)
        return {"", "", errno};
    char link[4096];
    ssize_t n = readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), link, sizeof link - 1);
    close(fd);
    std::string where = n > 0 ? std::string(link, static_cast<std::size_t>(n)) : "?";
    where = where.size() >= tree.root().size() ? where.substr(tree.root().size()) : where;
    return {where.empty() ? "/" : where, name, 0};
}

// Links on the way and at the end are followed by their targets, relative
// ones from the directory that holds them; what is no file is told.
TEST(PathWalk, FollowsLinksByTheirTargetsAndTellsWhatIsNoFile) {
    TempTree tree;
    tree.fileAndDirectories("real/sub/image");
    tree.link("toSub", "real/sub");
    tree.link("real/sub/up", "../sub/image");
    tree.link("absolute", tree.at("real"));
    tree.link("loop", "loop");
    tree.link("dangling", "missing");
    struct Case {
        std::string path;
        Walked expected;
    } cases[] = {
        {"real/sub/image", {"/real/sub", "image", 0}},
        {"./real//sub/./image", {"/real/sub", "image", 0}},
        {"toSub/image", {"/real/sub", "image", 0}},
        {"toSub/up", {"/real/sub", "image", 0}},
        {"absolute/sub/../sub/image", {"/real/sub", "image", 0}},
        {tree.at("toSub/image"), {"/real/sub", "image", 0}},
        {"dangling", {"", "", ENOENT}},
        {"loop", {"", "", ELOOP}},
        {"real/sub/image/x", {"", "", ENOTDIR}},
        {"real/sub/image/", {"", "", ENOTDIR}},
        {"real/sub/", {"", "", EISDIR}},
        {"real/..", {"", "", EISDIR}},
        {"missing/image", {"", "", ENOENT}},
        {"", {"", "", ENOENT}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        Walked got = walk(tree, c.path);
        EXPECT_EQ(got.error, c.expected.error) << std::strerror(got.error);
        EXPECT_EQ(got.directory, c.expected.directory);
        EXPECT_EQ(got.name, c.expected.name);
    }
}

} // namespace
