#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "KVTFileUtil.h"
#include "captured_descriptor.h"
#include "hooks.h"
#include "random_seed.h"
#include "test_strings.h"
#include "url_models.h"

namespace {

using testing::ElementsAre;

const KVTString kUntouched = FromUtf8("untouched");

TEST(NetworkProtocols, AreHttpsHttpAndFtpInThisOrder) {
  EXPECT_THAT(
      KVTFileUtil::GetNetworkProtocols(),
      ElementsAre(FromUtf8("https"), FromUtf8("http"), FromUtf8("ftp")));
}

TEST(NetworkProtocols, AreBuiltAfreshOnEachCall) {
  KVTFileUtil::GetNetworkProtocols().clear();
  EXPECT_EQ(KVTFileUtil::GetNetworkProtocols().size(), 3u);
}

struct LocationCase {
  const char* name;  // part of the test's name: letters and digits only
  const char* location;
  bool hasProtocol;
  bool protocolFound;
  const char* protocol;
  bool urlFound;
  const char* url;      // null: std::out_of_range
  const char* printed;  // on standard output
};

void PrintTo(const LocationCase& c, std::ostream* out) { *out << c.name; }

const LocationCase kLocations[] = {
    {"Https", "https://server/dir/file", true, true, "https", true, "server",
     "server/dir/file\n"},
    {"UpperCaseWithPort", "HTTP://server:8080/x", true, true, "HTTP", true,
     "server:8080", "server:8080/x\n"},
    {"FtpWithoutPath", "ftp://server", true, true, "ftp", true, "server",
     "server\n"},
    {"MixedCase", "hTtPs://s/x", true, true, "hTtPs", true, "s", "s/x\n"},
    {"ShareFolder", "server/share", false, true, "server", true, "server", ""},
    {"BareName", "server", false, true, "server", true, "server", ""},
    {"UnknownProtocol", "smb://server/x", false, true, "smb", true, "smb:", ""},
    {"AbsolutePath", "/abs/x", false, true, "", true, "", ""},
    {"Empty", "", false, true, "", true, "", ""},
    // The search ends at the first colon or slash, and nothing asks for more
    {"HttpWord", "http", true, true, "http", true, "tp", "tp\n"},
    {"HttpsWord", "HTTPS", true, true, "HTTPS", true, "TPS", "TPS\n"},
    {"FtpWord", "ftp", true, true, "ftp", true, "p", "p\n"},
    {"FtpSlashTooShort", "ftp/a", true, true, "ftp", true, nullptr, ""},
    {"FtpSlash", "ftp/abc", true, true, "ftp", true, "c", "c\n"},
    {"HttpColonTooShort", "http:x", true, true, "http", true, nullptr, ""},
    {"HttpColonJustLongEnough", "http:xy", true, true, "http", true, "", "\n"},
    {"HttpColon", "http:foo", true, true, "http", true, "o", "o\n"},
    {"HttpColonAlone", "http:", true, true, "http", true, nullptr, ""},
    {"NothingBehindTheDelimiter", "http://", true, true, "http", true, "",
     "\n"},
    {"PathBehindTheDelimiter", "http:///x", true, true, "http", true, "",
     "/x\n"},
    {"ProtocolInThePath", "server/http://x", false, true, "server", true,
     "server", ""},
    {"LongerWord", "httpx://server", false, true, "httpx", true, "httpx:", ""},
    {"ShorterWord", "htt://server", false, true, "htt", true, "htt:", ""},
    {"BlankInFront", " http://server", false, true, " http", true,
     " http:", ""},
    {"Ftps", "ftps://server", false, true, "ftps", true, "ftps:", ""},
    {"ColonFirst", "://server", false, true, "", true, ":", ""},
    {"UserAndPassword", "ftp://user:pass@server/x", true, true, "ftp", true,
     "user:pass@server", "user:pass@server/x\n"},
    // Bytes in front of the delimiter, applied as units: U+00E9 takes two
    {"NonAsciiCutsToTheRight", "\xC3\xA9:abc", false, true, "\xC3\xA9:", true,
     "\xC3\xA9:abc", ""},
    {"NonAsciiPositionEqualsTheLength", "\xC3\xA9:", false, false, "", true,
     "\xC3\xA9:", ""},
    {"NonAsciiSlashEqualsTheLength", "\xC3\xA9/", false, false, "", false, "",
     ""},
    {"NonAsciiSlashCutsToTheRight", "\xC3\xA9/abc", false, true, "\xC3\xA9/",
     true, "\xC3\xA9/", ""},
    {"NonAsciiPositionBeyondTheLength", "\xC3\xA9\xC3\xA9:", false, true,
     "\xC3\xA9\xC3\xA9:", true, "\xC3\xA9\xC3\xA9:", ""},
    {"NonAsciiHost", "http://b\xC3\xBC.de/x/y", true, true, "http", true,
     "b\xC3\xBC.de/", "b\xC3\xBC.de/x/y\n"},
    {"PairCutInHalf", "ftp:x\xF0\x9F\x98\x80/yz", true, true, "ftp", true,
     "\xED\xB8\x80/y", "\xED\xB8\x80/yz\n"},
    {"NonAsciiHostSlashEqualsTheLength", "http://\xC3\xA9/", true, true, "http",
     false, "", "\xC3\xA9/\n"},
};

class LocationTable : public testing::TestWithParam<LocationCase> {
 protected:
  const KVTString mLocation = FromUtf8(GetParam().location);
};

TEST_P(LocationTable, HasAProtocolOrNot) {
  EXPECT_EQ(KVTFileUtil::IsProtocolAddedToURL(mLocation),
            GetParam().hasProtocol);
}

TEST_P(LocationTable, GivesItsProtocol) {
  KVTString protocol = kUntouched;
  EXPECT_EQ(KVTFileUtil::GetProtocolFromNetworkLocation(mLocation, protocol),
            GetParam().protocolFound);
  EXPECT_EQ(protocol, FromUtf8(GetParam().protocol));
}

TEST_P(LocationTable, GivesItsUrlAndPrintsTheRest) {
  KVTString url = kUntouched;
  CapturedDescriptor output(STDOUT_FILENO);
  if (GetParam().url == nullptr) {
    try {
      KVTFileUtil::GetURLFromNetworkLocation(mLocation, url);
      FAIL() << "no exception";
    } catch (const std::out_of_range& error) {
      EXPECT_STREQ(error.what(), "basic_string::substr");
    }
    EXPECT_EQ(url, kUntouched);
  } else {
    EXPECT_EQ(KVTFileUtil::GetURLFromNetworkLocation(mLocation, url),
              GetParam().urlFound);
    EXPECT_EQ(url, FromUtf8(GetParam().url));
  }
  EXPECT_EQ(output.Text(), GetParam().printed);
}

INSTANTIATE_TEST_SUITE_P(, LocationTable, testing::ValuesIn(kLocations),
                         [](const auto& test) { return test.param.name; });

// toupper(3) decides, on each unit as a number from 0 to 65535.
TEST(NetworkLocation, IsPutThroughToupperUpToTheDelimiter) {
  std::vector<int> asked;
  const hooks::Scoped upper(hooks::onToupper, [&asked](int character) {
    asked.push_back(character);
    return character == 0x20AC ? 'F' : character;
  });
  EXPECT_TRUE(KVTFileUtil::IsProtocolAddedToURL(FromUtf8("FTP/x")));
  EXPECT_FALSE(KVTFileUtil::IsProtocolAddedToURL(FromUtf8("ftp/x")));
  EXPECT_TRUE(KVTFileUtil::IsProtocolAddedToURL(FromUtf8("\xE2\x82\xACTP")));
  EXPECT_THAT(asked,
              ElementsAre('F', 'T', 'P', 'f', 't', 'p', 0x20AC, 'T', 'P'));
}

TEST(NetworkLocation, MayBeTheResultToo) {
  KVTString text = FromUtf8("https://server/x");
  EXPECT_TRUE(KVTFileUtil::GetProtocolFromNetworkLocation(text, text));
  EXPECT_EQ(text, FromUtf8("https"));
}

// The line is out when the call returns: what is left in the buffers of a
// process that then ends without flushing them would be lost.
TEST(NetworkLocation, FlushesTheLine) {
  CapturedDescriptor output(STDOUT_FILENO);
  const pid_t child = fork();
  if (child == 0) {
    KVTString url;
    KVTFileUtil::GetURLFromNetworkLocation(FromUtf8("ftp://server/x"), url);
    _exit(0);
  }
  int status = -1;
  waitpid(child, &status, 0);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(output.Text(), "server/x\n");
}

// --- Against models

void ExpectAgreement(const std::string& location) {
  SCOPED_TRACE(location);
  const KVTString wide = FromUtf8(location);
  ASSERT_EQ(KVTFileUtil::IsProtocolAddedToURL(wide), ModelHasProtocol(wide));

  KVTString protocol = kUntouched;
  const ModelText modelProtocol = ModelProtocol(wide);
  ASSERT_EQ(KVTFileUtil::GetProtocolFromNetworkLocation(wide, protocol),
            modelProtocol.found);
  ASSERT_EQ(protocol, modelProtocol.text);

  KVTString url = kUntouched;
  const ModelText modelUrl = ModelUrl(wide);
  CapturedDescriptor output(STDOUT_FILENO);
  if (modelUrl.throws) {
    ASSERT_THROW(KVTFileUtil::GetURLFromNetworkLocation(wide, url),
                 std::out_of_range);
    ASSERT_EQ(url, kUntouched);
  } else {
    ASSERT_EQ(KVTFileUtil::GetURLFromNetworkLocation(wide, url),
              modelUrl.found);
    ASSERT_EQ(url, modelUrl.text);
  }
  ASSERT_EQ(output.Text(), modelUrl.printed);
}

TEST(LocationModel, AgreesOnEveryShortTail) {
  const std::vector<std::string> heads = {"", "http", "HTTPS", "ftp", "smb"};
  const std::vector<std::string> pieces = {":", "/", "a", "\xC3\xA9"};
  for (const std::string& head : heads) {
    for (unsigned choice = 0; choice < 4 * 4 * 4 * 4 * 4; ++choice) {
      for (unsigned length = 0; length <= 5; ++length) {
        std::string text = head;
        unsigned rest = choice;
        for (unsigned i = 0; i < length; ++i, rest /= 4) {
          text += pieces[rest % 4];
        }
        ExpectAgreement(text);
        if (HasFatalFailure()) return;
      }
    }
  }
}

TEST(LocationModel, AgreesOnRandomText) {
  const unsigned seed = RandomSeed();
  SCOPED_TRACE(SeedTrace(seed));
  std::mt19937 random(seed);
  const std::vector<std::string> pieces = {
      "http", "https", "ftp",       "HtTp",         "://",
      ":",    "/",     "//",        "host",         "8080",
      "?q",   "x y",   "b\xC3\xBC", "\xE2\x82\xAC", "\xF0\x9F\x98\x80"};
  for (int i = 0; i < 20000; ++i) {
    std::string text;
    for (unsigned n = random() % 8; n > 0; --n) {
      text += pieces[random() % pieces.size()];
    }
    ExpectAgreement(text);
    if (HasFatalFailure()) return;
  }
}

}  // namespace
