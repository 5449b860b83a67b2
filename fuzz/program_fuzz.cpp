// Whole programs on the memory backend, fed any keys: vesk or vesk-mod, in a
// directory of a few files, with any command tail and screen height. The
// sanitizers watch the memory; the image vesk-mod writes keeps its length.
#include "common/patch_layout.h"
#include "lister/driver.h"
#include "modifier/modifier.h"
#include "platform/dos.h"
#include "platform/memory/memory_backend.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// Filled once by LLVMFuzzerInitialize; the runs then only read it.
std::vector<uint8_t>& defaultImage() {
    static std::vector<uint8_t> image;
    return image;
}

void writeFile(const char* name, const std::vector<uint8_t>& bytes) {
    FILE* f = std::fopen(name, "wb");
    if (f == nullptr)
        std::abort();
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

// Input layout: settings, tail length, tail, then two bytes per key.
struct Script {
    bool modifier = false;
    int16_t rows = 25;
    std::string tail;
    std::vector<KeyEvent> keys;
};

// Each read is checked against the size, so short input gives a shorter script, never a failure.
// The bytes 3, 2, 'A', 'B', 2, 72 select the modifier with 25 rows, the tail "AB" and one extended
// key of code 72.
Script scriptOf(const uint8_t* data, size_t size) {
    Script s;
    size_t at = 0;
    const uint8_t settings = at < size ? data[at++] : 0;
    s.modifier = (settings & 1) != 0;
    // Gives 24 to 31 rows; bit 0 is already spent on the choice of program.
    s.rows = static_cast<int16_t>(24 + (settings >> 1) % 8);
    size_t tailLength = at < size ? data[at++] % 64 : 0;
    for (; tailLength > 0 && at < size; --tailLength)
        s.tail += static_cast<char>(data[at++]);
    // A last byte without a partner is ignored, and the cap of 4096 keys bounds the length of a
    // run.
    for (; at + 1 < size && s.keys.size() < 4096; at += 2) {
        // Kinds 0 and 1 both mean a character, so characters are the likeliest; a character of
        // code 0 is left out.
        const uint8_t kind = data[at] % 4, code = data[at + 1];
        if (kind == 3)
            s.keys.push_back(KeyEvent{keyNone, 0});
        else if (kind == 2)
            s.keys.push_back(KeyEvent{keyExtended, code});
        else if (code != 0)
            s.keys.push_back(KeyEvent{keyCharacter, code});
    }
    return s;
}

std::string& workDirectory() {
    static std::string directory;
    return directory;
}

void removeWorkDirectory() {
    std::error_code ignored;
    std::filesystem::remove_all(workDirectory(), ignored);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    char pattern[] = "/tmp/vesk-fuzz-XXXXXX";
    // From here on the files are named relative to this directory, so the runs work among its
    // files and not where the fuzzer was started.
    if (mkdtemp(pattern) == nullptr || chdir(pattern) != 0)
        std::abort();
    workDirectory() = pattern;
    // Registered after the first call of workDirectory: exit undoes things in reverse order, so
    // the string still exists when the handler reads it.
    std::atexit(removeWorkDirectory);
    std::vector<uint8_t>& image = defaultImage();
    image.assign(kImageSize, 0);
    FileTypeTable rules;
    setDefaultRules(rules);
    writeRules(rules, image.data());
    for (const char* name : {"READ.ME", "GAME.COM", "tool.exe", "run.BAT", "notes.txt", "a b.zip",
                             "x", ".hidden", "long name with spaces.document"})
        writeFile(name, {'x'});
    // The results go unchecked, but writeFile aborts below if "sub" is not there.
    mkdir("sub", 0755);
    mkdir("sub/deeper", 0755);
    writeFile("sub/inner.pas", {'x'});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Script s = scriptOf(data, size);
    memory::reset(s.rows);
    memory::setCommandTail(s.tail);
    memory::setOwnImage(defaultImage());
    for (const KeyEvent& k : s.keys)
        memory::pushKey(k);
    if (s.modifier) {
        // Written afresh before each modifier run, so edits saved by an earlier input do not carry
        // over and a failure can be repeated from its input alone.
        writeFile("vesk.com", defaultImage());
        memory::runScripted([] { runModifier(); });
        closeAll(); // as the end of the process would
        struct stat st;
        // Whatever the keys did, the file must still exist and be exactly kImageSize bytes long.
        if (stat("vesk.com", &st) != 0 || st.st_size != kImageSize)
            std::abort();
    } else {
        // A new state for each input, held on the heap and freed at the end of this block, so no
        // listing passes from one input to the next.
        std::unique_ptr<RunState> state(new RunState());
        memory::runScripted([&] { runProgram(*state); });
        closeAll();
    }
    return 0;
}
