// SPDX-License-Identifier: MIT
// Where the pictures folder is found: the environment, user-dirs.dirs, the
// home folder; and what is refused on the way, with one line's words.

#include "platform/os/user_folders.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "tests/support/temporary_home.h"

namespace {

namespace fs = std::filesystem;

class UserFoldersTest : public ::testing::Test {
protected:
    std::string userDirs() const { return home_ + "/.config/user-dirs.dirs"; }
    void writeUserDirs(const std::string& text) const {
        fs::create_directories(home_ + "/.config");
        std::ofstream(userDirs()) << text;
    }
    std::string refusal() const {
        try {
            const std::string folder = picturesFolder();
            return "no error, the folder " + folder;
        } catch (const UserFolderError& error) {
            return error.what();
        }
    }

    const TemporaryHome temporaryHome_;
    const std::string home_ = temporaryHome_.path();
};

TEST_F(UserFoldersTest, PicturesFolderIsTheConfiguredOneElsePicturesElseHome) {
    EXPECT_EQ(picturesFolder(), home_) << "no Pictures, no user-dirs.dirs";
    fs::create_directory(home_ + "/Pictures");
    EXPECT_EQ(picturesFolder(), home_ + "/Pictures");

    struct Case {
        const char* line;
        std::string folder;
    } const cases[] = {
        {"XDG_PICTURES_DIR=\"$HOME/Bilder\"", home_ + "/Bilder"},
        {"  XDG_PICTURES_DIR=\"$HOME/Bilder/\"  # trailing slash", home_ + "/Bilder"},
        {"XDG_PICTURES_DIR=\"/srv/shots\"", "/srv/shots"},
        {"XDG_PICTURES_DIR=\"$HOME/My \\\"Shots\\\"\"", home_ + "/My \"Shots\""},
        {"XDG_PICTURES_DIR=\"$HOME\"", home_},
        // Not a path the format allows, or not this key: the fallback.
        {"XDG_PICTURES_DIR=\"Pictures2\"", home_ + "/Pictures"},
        {"XDG_PICTURES_DIR=\"$HOMEBOY\"", home_ + "/Pictures"},
        {"XDG_PICTURES_DIR=$HOME/Bilder", home_ + "/Pictures"},
        {"XDG_PICTURES_DIR=\"$HOME/Bilder", home_ + "/Pictures"},
        {"XDG_PICTURES_DIRS=\"/srv/shots\"", home_ + "/Pictures"},
        {"XDG_DOWNLOAD_DIR=\"$HOME/Downloads\"\n# XDG_PICTURES_DIR=\"/x\"", home_ + "/Pictures"},
        {"XDG_PICTURES_DIR=\"/first\"\nXDG_PICTURES_DIR=\"/second\"", "/second"},
        {"XDG_PICTURES_DIR=\"/first\"\nXDG_PICTURES_DIR=\"second\"", "/first"},
    };
    for (const Case& c : cases) {
        writeUserDirs(std::string(c.line) + "\n");
        EXPECT_EQ(picturesFolder(), c.folder) << c.line;
    }

    // XDG_CONFIG_HOME moves the file; a relative one is ignored.
    fs::create_directory(home_ + "/elsewhere");
    std::ofstream(home_ + "/elsewhere/user-dirs.dirs") << "XDG_PICTURES_DIR=\"/from/elsewhere\"\n";
    setenv("XDG_CONFIG_HOME", (home_ + "/elsewhere").c_str(), 1);
    EXPECT_EQ(picturesFolder(), "/from/elsewhere");
    setenv("XDG_CONFIG_HOME", "elsewhere", 1);
    EXPECT_EQ(picturesFolder(), "/first");
}

// The variable a user sets goes before the file, and needs no home folder.
TEST_F(UserFoldersTest, XdgPicturesDirInTheEnvironmentComesFirst) {
    writeUserDirs("XDG_PICTURES_DIR=\"/from/the/file\"\n");
    setenv("XDG_PICTURES_DIR", "/from/the/environment/", 1);
    EXPECT_EQ(picturesFolder(), "/from/the/environment");
    unsetenv("HOME");
    EXPECT_EQ(picturesFolder(), "/from/the/environment");
    setenv("HOME", home_.c_str(), 1);
    setenv("XDG_PICTURES_DIR", "", 1);
    EXPECT_EQ(picturesFolder(), "/from/the/file") << "empty counts as unset";
}

// None of these may put the picture into the working directory.
TEST_F(UserFoldersTest, AMissingOrRelativeFolderIsRefused) {
    struct Case {
        const char* home;  // nullptr: unset
        const char* pictures;
        const char* refusal;
    } const cases[] = {
        {nullptr, nullptr, "HOME is unset"},
        {"", nullptr, "HOME is empty"},
        {".", nullptr, "HOME is not an absolute path: '.'"},
        {"home/ada", nullptr, "HOME is not an absolute path: 'home/ada'"},
        {"/home/ada", "Pictures", "XDG_PICTURES_DIR is not an absolute path: 'Pictures'"},
        {"/home/ada", "~/Pictures", "XDG_PICTURES_DIR is not an absolute path: '~/Pictures'"},
    };
    for (const Case& c : cases) {
        if (c.home == nullptr) {
            unsetenv("HOME");
        } else {
            setenv("HOME", c.home, 1);
        }
        if (c.pictures != nullptr) setenv("XDG_PICTURES_DIR", c.pictures, 1);
        EXPECT_EQ(refusal(), c.refusal);
        unsetenv("XDG_PICTURES_DIR");
    }
}

// What may stand in place of user-dirs.dirs: each is refused before it is
// read, none blocks or is read without end.
TEST_F(UserFoldersTest, UserDirsThatIsNotASmallRegularFileIsRefused) {
    struct Case {
        const char* what;
        std::function<void(const std::string&)> make;
        const char* reason;
    } const cases[] = {
        {"FIFO", [](const std::string& p) { ASSERT_EQ(mkfifo(p.c_str(), 0600), 0); },
         "not a regular file: a FIFO"},
        {"link to /dev/zero", [](const std::string& p) { fs::create_symlink("/dev/zero", p); },
         "not a regular file: a character device"},
        {"link to /dev/urandom",
         [](const std::string& p) { fs::create_symlink("/dev/urandom", p); },
         "not a regular file: a character device"},
        {"folder", [](const std::string& p) { fs::create_directory(p); },
         "not a regular file: a directory"},
        {"one byte over the limit",
         [](const std::string& p) {
             std::ofstream(p) << "XDG_PICTURES_DIR=\"/x\"\n"
                              << std::string(kMaxUserDirsBytes - 22, '#') << '\n';
         },
         "file too large: more than 65536 bytes"},
    };
    fs::create_directories(home_ + "/.config");
    for (const Case& c : cases) {
        c.make(userDirs());
        EXPECT_EQ(refusal(), "cannot read " + userDirs() + ": " + c.reason) << c.what;
        fs::remove(userDirs());
    }
    // At the limit it is read.
    writeUserDirs("XDG_PICTURES_DIR=\"/x\"\n" + std::string(kMaxUserDirsBytes - 23, '#') + "\n");
    EXPECT_EQ(fs::file_size(userDirs()), kMaxUserDirsBytes);
    EXPECT_EQ(picturesFolder(), "/x");
}

// A NUL would have the file created under the part before it while the line
// names the whole.
TEST_F(UserFoldersTest, AValueWithAControlByteIsRefused) {
    struct Case {
        std::string value;
        const char* shown;
    } const cases[] = {
        {std::string("$HOME/a\0b", 9), "'$HOME/a\\x00b'"},
        {"/srv/\x1b[31mshots", "'/srv/\\x1b[31mshots'"},
        {"$HOME/a\tb", "'$HOME/a\\x09b'"},
        {"$HOME/a\x7f", "'$HOME/a\\x7f'"},
    };
    for (const Case& c : cases) {
        writeUserDirs("XDG_PICTURES_DIR=\"" + c.value + "\"\n");
        EXPECT_EQ(refusal(),
                  "XDG_PICTURES_DIR in " + userDirs() + " holds a control character: " + c.shown);
    }
}

}  // namespace
