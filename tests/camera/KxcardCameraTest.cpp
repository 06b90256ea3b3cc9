/*
 * Runs the kxcard program as a child process against card folders built by CameraCard, and checks
 * its exit code, standard output and standard error for camera identify, get and put, password
 * encode and decode, and mkdemo. Each test writes a version file and a settings file into a fresh
 * card, runs commands through Kx, and compares the printed JSON with literal text. Many put cases
 * then compare the settings file with the text the card started with. This shows that a refused
 * put, or one that changes nothing, leaves those bytes as they were.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "camera/CameraCard.h"
#include "support/RunProcess.h"
#include "support/TempDir.h"

namespace kx {
namespace {

using test::CameraCard;

// Each call is a separate process, so no state carries from one call to the next except what lands
// on the card or in files.
test::ProcessResult Kx(const std::vector<std::string>& words) {
    return test::RunProcess(kx::test::KxcardPath(), words);
}

// The demo card's camera: firmware 1.002, every key present.
void MakeDemoCard(const CameraCard& card, std::string_view option = "") {
    card.WriteVersion(test::VersionText("VO KX-TMQ4A", "1.002", option));
    // Tests that check a card after a command compare it with FullSettingsText() again, so this
    // pair is the baseline for every unchanged-card check.
    card.WriteSettings(test::FullSettingsText());
}

// Tab1 as get prints it for the full settings text, in get's key order. LockEvent and
// OverwriteLock sit between RecordTime and NormalRecord, which is the span the old-firmware test
// expects to vanish.
constexpr std::string_view kTab1Json =
    "\"Tab1\":{\"TimeZone\":-500,\"TimeSet\":1,\"SetTime\":\"202401311259\",\"Daylight\":0,"
    "\"GpsSync\":1,\"ImageSetting\":0,\"VideoQuality\":1,\"NightVision\":1,\"FrontBrightness\":2,"
    "\"RearBrightness\":3,\"RecordTime\":1,\"LockEvent\":1,\"OverwriteLock\":1,"
    "\"NormalRecord\":1,\"VoiceRecord\":1,\"DateDisplay\":1,\"SpeedUnit\":2,\"AutoParking\":1,"
    "\"RearRotate\":0,\"FrontRotate\":1}";
// Tab2 and Tab3 as get prints them. The trailing comma is kept so the text can be spliced directly
// before the Wifi object.
constexpr std::string_view kOtherSectionsJson =
    "\"Tab2\":{\"NORMALSENSOR1\":5,\"NORMALSENSOR2\":6,\"NORMALSENSOR3\":7,"
    "\"PARKINGSENSOR1\":4,\"PARKINGSENSOR2\":3,\"PARKINGSENSOR3\":2,\"MOTIONSENSOR\":1},"
    "\"Tab3\":{\"RECLED\":1,\"NORMALLED\":0,\"PARKINGLED\":1,\"STARTVOICE\":1,"
    "\"NORMALSTARTVOICE\":0,\"EVENTSTARTVOICE\":1,\"CHANGERECORDMODEVOICE\":0,\"ENDVOICE\":1,"
    "\"PARKINGEVENTVOICE\":1,\"SPEEDALERTVOICE\":0,\"VOLUME\":4,\"SpeedAlert\":2,"
    "\"kmLimit\":120,\"mileLimit\":75,\"ScheduledReboot\":1,\"ScheduledRebootTime\":3,"
    "\"userString\":\"Fleet 7\",\"RearLED\":1},";

TEST(KxcardCamera, IdentifyPrintsTheCardIdentity) {
    CameraCard card;
    MakeDemoCard(card);
    auto result = Kx({"camera", "identify", card.root().string()});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out,
              "{\"identified\":true,\"firmware\":\"1.002\",\"model\":\"KX-TMQ4\","
              "\"language\":\"English\",\"option\":\"EU\"}\n");

    // An existing folder that holds no card is not a usage error. identify still prints a full
    // record with identified false and every text empty, exits 1 and names the folder on stderr.
    test::TempDir empty;
    result = Kx({"camera", "identify", empty.path().string()});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.err.find(empty.path().string() + ": no camera identified"), std::string::npos)
        << result.err;
    EXPECT_EQ(result.out,
              "{\"identified\":false,\"firmware\":\"\",\"model\":\"\",\"language\":\"\","
              "\"option\":\"\"}\n");

    // A path that does not exist only has to fail with some nonzero code and a message; no exact
    // output is required.
    result = Kx({"camera", "identify", (empty / "nowhere").string()});
    EXPECT_NE(result.exitCode, 0);
    EXPECT_FALSE(result.err.empty());
}

TEST(KxcardCamera, GetPrintsEveryKeyOfTheRecord) {
    CameraCard card;
    MakeDemoCard(card);
    auto result = Kx({"camera", "get", card.root().string()});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    // The title has two spaces before V, and version is the firmware with its point removed, so
    // 1.002 becomes 1002. The password itself is left out; ap_pw_set only tells that one is
    // stored.
    EXPECT_EQ(
        result.out,
        "{\"accepted\":true,\"title\":\"KX-TMQ4  V1.002\",\"version\":1002,\"voiceHidden\":false," +
            std::string(kTab1Json) + "," + std::string(kOtherSectionsJson) +
            "\"Wifi\":{\"ap_ssid\":\"KX-TMQ4_1234\",\"ap_pw_set\":true,"
            "\"WifiSleepMode\":1}}\n");
    // Reading does not rewrite the settings file.
    EXPECT_EQ(card.Settings(), test::FullSettingsText());

    // --show-password puts the decoded ap_pw where ap_pw_set stood in the Wifi object.
    result = Kx({"camera", "get", card.root().string(), "--show-password"});
    EXPECT_NE(result.out.find("\"Wifi\":{\"ap_ssid\":\"KX-TMQ4_1234\",\"ap_pw\":\"secret123\","),
              std::string::npos)
        << result.out;
}

TEST(KxcardCamera, GetOnOldFirmwareLeavesOutTheLockKeysAndReadsPastTheMark) {
    CameraCard card;
    card.WriteVersion(test::VersionText("VO KX-TMQ4A", "1.000", "sg"));
    card.WriteSettings("\xEF\xBB\xBF" + test::FullSettingsText());
    auto result = Kx({"camera", "get", card.root().string()});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    // On firmware 1.000, version is 1000 and voiceHidden turns true.
    EXPECT_NE(
        result.out.find("\"title\":\"KX-TMQ4  V1.000\",\"version\":1000,\"voiceHidden\":true"),
        std::string::npos);
    EXPECT_EQ(result.out.find("LockEvent"), std::string::npos);
    // RecordTime is followed directly by NormalRecord, so the lock keys are dropped rather than
    // printed empty. The mark at the start of the file does not keep get from reading the record.
    EXPECT_NE(result.out.find("\"RecordTime\":1,\"NormalRecord\":1"), std::string::npos);
    // Reading writes nothing: the mark stays in the file.
    EXPECT_EQ(card.Settings(), "\xEF\xBB\xBF" + test::FullSettingsText());
}

// A write-protected card (no write bit on its files) is read as it is; only put refuses it.
TEST(KxcardCamera, GetReadsAWriteProtectedCardAndPutRefusesIt) {
    CameraCard card;
    MakeDemoCard(card);
    // Read bits only, for owner, group and others, so neither card file carries a write bit.
    const auto readOnly = std::filesystem::perms::owner_read | std::filesystem::perms::group_read |
                          std::filesystem::perms::others_read;
    for (const std::filesystem::path& file : {card.versionFile(), card.settingsFile()})
        std::filesystem::permissions(file, readOnly);
    auto result = Kx({"camera", "get", card.root().string()});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    // rfind at position 0 only checks that the output begins with an accepted record for this
    // card.
    EXPECT_EQ(result.out.rfind("{\"accepted\":true,\"title\":\"KX-TMQ4  V1.002\"", 0), 0u)
        << result.out;

    test::TempDir input;
    test::WriteFileBytes(input / "in.json", "{\"Tab3\":{\"VOLUME\":2}}");
    // A valid change still fails because the files cannot be written, and the settings stay as
    // they were.
    result = Kx({"camera", "put", card.root().string(), (input / "in.json").string()});
    EXPECT_NE(result.exitCode, 0);
    EXPECT_EQ(card.Settings(), test::FullSettingsText());
}

TEST(KxcardCamera, GetRefusesCardsTheSettingsCannotEdit) {
    CameraCard other;
    // A card of a different model with full settings, and a card of the right model with no
    // settings file. get accepts neither, prints only accepted false and exits 1.
    other.WriteVersion(test::VersionText("VO KX-TMQ5A", "1.002"));
    other.WriteSettings(test::FullSettingsText());
    CameraCard noSettings;
    noSettings.WriteVersion(test::VersionText("VO KX-TMQ4A", "1.002"));
    for (const CameraCard* card : {&other, &noSettings}) {
        auto result = Kx({"camera", "get", card->root().string()});
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_EQ(result.out, "{\"accepted\":false}\n");
        EXPECT_FALSE(result.err.empty());
    }
}

TEST(KxcardCamera, PutWritesOnlyTheSectionsWhoseValuesChanged) {
    CameraCard card;
    MakeDemoCard(card);
    test::TempDir dir;
    // VOLUME ends where it was, so Tab3 is not written.
    test::WriteFileBytes(dir / "change.json",
                         "{\"Tab2\":{\"NORMALSENSOR1\":9},\"Tab3\":{\"VOLUME\":5,\"VOLUME\":4}}");
    // VOLUME is given twice; the later value, 4, is the one compared with the card.
    auto result = Kx({"camera", "put", card.root().string(), (dir / "change.json").string()});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    // The written list names each section that was rewritten, and nothing else.
    EXPECT_EQ(result.out, "{\"written\":[\"Tab2\"]}\n");
    std::string expected =
        test::Replace(test::FullSettingsText(), "NORMALSENSOR1=5", "NORMALSENSOR1=9");
    // Writing Tab2 rewrites the whole section in the tool's own form. So PARKINGSENSOR1, stored
    // padded as 04, comes back as 4 though only NORMALSENSOR1 was asked for. Other sections keep
    // their bytes.
    expected = test::Replace(expected, "PARKINGSENSOR1 = 04", "PARKINGSENSOR1 = 4");
    EXPECT_EQ(card.Settings(), expected);
}

TEST(KxcardCamera, GetOutputPutBackChangesNothing) {
    CameraCard card;
    MakeDemoCard(card);
    test::TempDir dir;
    auto got = Kx({"camera", "get", card.root().string(), "--show-password"});
    ASSERT_EQ(got.exitCode, 0);
    test::WriteFileBytes(dir / "all.json", got.out);
    // Given - as its file argument, put reads its JSON from standard input. A shell redirects the
    // saved output into it, with the tool, card and file passed as $0, $1 and $2 rather than
    // pasted into the script text.
    auto result = test::RunProcess(
        "/bin/sh", {"-c", "\"$0\" camera put \"$1\" - < \"$2\"", kx::test::KxcardPath(),
                    card.root().string(), (dir / "all.json").string()});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    // Every value, the shown password included, equals what is on the card, so no section is
    // written.
    EXPECT_EQ(result.out, "{\"written\":[]}\n");
    EXPECT_EQ(card.Settings(), test::FullSettingsText());
}

TEST(KxcardCamera, PutChangesTextsAndThePassword) {
    CameraCard card;
    MakeDemoCard(card);
    test::TempDir dir;
    // userString holds 20 bytes: a text that does not fit is refused, not cut.
    test::WriteFileBytes(dir / "long.json",
                         "{\"Tab3\":{\"userString\":\"ABCDEFGHIJKLMNOPQRS\\u00e9\"}}");
    // Nineteen letters plus the two-byte é make 21 bytes, one over the field.
    auto result = Kx({"camera", "put", card.root().string(), (dir / "long.json").string()});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.err.find("Tab3.userString holds at most 20 bytes"), std::string::npos)
        << result.err;
    EXPECT_EQ(card.Settings(), test::FullSettingsText());

    // Two JSON objects in one file, one after the other, are both applied. The 19-letter text fits
    // the field.
    test::WriteFileBytes(dir / "wifi.json",
                         "{\"Wifi\":{\"ap_ssid\":\"road\",\"ap_pw\":\"n\\u00e9w pass\"}}\n"
                         "{\"Tab3\":{\"userString\":\"ABCDEFGHIJKLMNOPQRS\"}}");
    result = Kx({"camera", "put", card.root().string(), (dir / "wifi.json").string()});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    // Tab3 is listed before Wifi though the input gave Wifi first, so the list's order does not
    // follow the input.
    EXPECT_EQ(result.out, "{\"written\":[\"Tab3\",\"Wifi\"]}\n");

    auto got = Kx({"camera", "get", card.root().string(), "--show-password"});
    EXPECT_NE(got.out.find("\"userString\":\"ABCDEFGHIJKLMNOPQRS\""), std::string::npos);
    EXPECT_NE(got.out.find("\"ap_ssid\":\"road\",\"ap_pw\":\"n\xC3\xA9w pass\""), std::string::npos)
        << got.out;

    auto encoded = Kx({"password", "encode", "n\xC3\xA9w pass"});
    ASSERT_EQ(encoded.exitCode, 0);
    // encode prints {"protected":" followed by the form. Fourteen characters skip that prefix and
    // the next 64 are the protected form, which must be the ap_pw line of the file between CR LF
    // line ends.
    const std::string protectedForm = encoded.out.substr(14, 64);
    EXPECT_NE(card.Settings().find("\r\nap_pw=" + protectedForm + "\r\n"), std::string::npos);

    // JSON escapes of characters beyond the basic plane.
    test::WriteFileBytes(dir / "ssid.json", "{\"Wifi\":{\"ap_ssid\":\"cam\\ud83d\\ude00\"}}");
    result = Kx({"camera", "put", card.root().string(), (dir / "ssid.json").string()});
    EXPECT_EQ(result.out, "{\"written\":[\"Wifi\"]}\n");
    // A surrogate pair escape becomes one four-byte UTF-8 character in the file.
    EXPECT_NE(card.Settings().find("\r\nap_ssid=cam\xF0\x9F\x98\x80\r\n"), std::string::npos);

    // An empty password empties the stored value.
    test::WriteFileBytes(dir / "clear.json", "{\"Wifi\":{\"ap_pw\":\"\"}}");
    result = Kx({"camera", "put", card.root().string(), (dir / "clear.json").string()});
    EXPECT_EQ(result.out, "{\"written\":[\"Wifi\"]}\n");
    EXPECT_NE(card.Settings().find("\r\nap_pw=\r\n"), std::string::npos);
}

TEST(KxcardCamera, PutRefusesBadInputAndLeavesTheCardAlone) {
    // Refused for different reasons: numbers beyond what the field can hold (300, -1, 65536,
    // -32769), a fraction or wrong JSON type, a newline or outer spaces in a text, a key of the
    // wrong case, an unknown section, a section or top level that is an array, cut-off or empty
    // input, and a bad second object after a good one. Also a lone surrogate, an escaped zero,
    // trailing text and a leading zero, then values the field holds but the camera rejects.
    const std::string_view inputs[] = {
        "{\"Tab3\":{\"VOLUME\":300}}",
        "{\"Tab3\":{\"VOLUME\":-1}}",
        "{\"Tab3\":{\"kmLimit\":65536}}",
        "{\"Tab1\":{\"TimeZone\":-32769}}",
        "{\"Tab3\":{\"VOLUME\":1.5}}",
        "{\"Tab3\":{\"VOLUME\":\"3\"}}",
        "{\"Tab3\":{\"userString\":7}}",
        "{\"Tab3\":{\"userString\":\"two\\nlines\"}}",
        "{\"Tab3\":{\"userString\":\" padded \"}}",
        "{\"Tab3\":{\"Volume\":3}}",
        "{\"Tab9\":{\"VOLUME\":3}}",
        "{\"Tab3\":[1]}",
        "[{\"Tab3\":{\"VOLUME\":3}}]",
        "{\"Tab2\":{\"NORMALSENSOR1\":9},\"Tab3\":{\"VOLUME\":3",
        "",
        "{\"Tab2\":{\"NORMALSENSOR1\":9}} {\"Tab3\":{\"NOPE\":1}}",
        "{\"Wifi\":{\"ap_ssid\":\"\\ud83d\"}}",
        "{\"Wifi\":{\"ap_ssid\":\"a\\u0000b\"}}",
        "{\"Tab3\":{\"VOLUME\":3}} trailing",
        "{\"Tab3\":{\"VOLUME\":012}}",
        // Values the field could hold but the camera does not take.
        "{\"Tab3\":{\"VOLUME\":99}}",
        "{\"Tab3\":{\"ScheduledRebootTime\":0}}",
        "{\"Tab2\":{\"MOTIONSENSOR\":6}}",
        "{\"Tab1\":{\"TimeZone\":945}}",
        "{\"Tab1\":{\"SetTime\":\"garbage\"}}",
        "{\"Tab1\":{\"SetTime\":\"202402301200\"}}",
    };
    CameraCard card;
    MakeDemoCard(card);
    test::TempDir dir;
    for (std::string_view input : inputs) {
        test::WriteFileBytes(dir / "bad.json", input);
        auto result = Kx({"camera", "put", card.root().string(), (dir / "bad.json").string()});
        EXPECT_NE(result.exitCode, 0) << input;
        EXPECT_FALSE(result.err.empty()) << input;
        // A refused put prints nothing on standard output, so no written list appears. Even the
        // case whose first object is valid leaves the card unchanged.
        EXPECT_EQ(result.out, "") << input;
        EXPECT_EQ(card.Settings(), test::FullSettingsText()) << input;
    }

    test::WriteFileBytes(dir / "volume.json", "{\"Tab3\":{\"VOLUME\":99}}");
    auto named = Kx({"camera", "put", card.root().string(), (dir / "volume.json").string()});
    // For a value outside the camera's range, the message gives the allowed span: 0..5 for VOLUME.
    EXPECT_NE(named.err.find("Tab3.VOLUME takes 0..5"), std::string::npos) << named.err;

    // A text of the file longer than its field would come back cut when its section is written.
    CameraCard longText;
    longText.WriteVersion(test::VersionText("VO KX-TMQ4A", "1.002"));
    std::string settings = test::FullSettingsText();
    // Puts 100000 x characters right after userString= in the card's own file.
    const std::size_t at = settings.find("userString=") + std::string_view("userString=").size();
    settings.insert(at, std::string(100000, 'x'));
    longText.WriteSettings(settings);
    test::WriteFileBytes(dir / "other.json", "{\"Tab3\":{\"VOLUME\":2}}");
    // Only VOLUME changes, but writing Tab3 also writes userString, whose stored text no longer
    // fits its field. put refuses instead of cutting it, names the field and keeps every byte.
    auto cut = Kx({"camera", "put", longText.root().string(), (dir / "other.json").string()});
    EXPECT_EQ(cut.exitCode, 1);
    EXPECT_NE(cut.err.find("Tab3.userString"), std::string::npos) << cut.err;
    EXPECT_EQ(longText.Settings(), settings);

    // Deep nesting is refused, not recursed into without end.
    test::WriteFileBytes(dir / "deep.json", std::string(100000, '['));
    auto deep = Kx({"camera", "put", card.root().string(), (dir / "deep.json").string()});
    // The refusal is an exit code of 1 with a message.
    EXPECT_EQ(deep.exitCode, 1);
    EXPECT_NE(deep.err.find("nested too deeply"), std::string::npos);

    // The lock keys do not exist before firmware 1.001.
    CameraCard old;
    old.WriteVersion(test::VersionText("VO KX-TMQ4A", "1.000"));
    old.WriteSettings("\xEF\xBB\xBF" + test::FullSettingsText());
    test::WriteFileBytes(dir / "lock.json", "{\"Tab1\":{\"LockEvent\":0}}");
    // Setting a key this firmware does not have fails and names the key. The file, mark included,
    // stays as it was.
    auto result = Kx({"camera", "put", old.root().string(), (dir / "lock.json").string()});
    EXPECT_NE(result.exitCode, 0);
    EXPECT_NE(result.err.find("LockEvent"), std::string::npos);
    EXPECT_EQ(old.Settings(), "\xEF\xBB\xBF" + test::FullSettingsText());

    // A card of another model is not written.
    CameraCard other;
    other.WriteVersion(test::VersionText("VO KX-TMQ5A", "1.002"));
    other.WriteSettings(test::FullSettingsText());
    test::WriteFileBytes(dir / "good.json", "{\"Tab3\":{\"VOLUME\":3}}");
    result = Kx({"camera", "put", other.root().string(), (dir / "good.json").string()});
    EXPECT_NE(result.exitCode, 0);
    EXPECT_EQ(other.Settings(), test::FullSettingsText());

    // An input file that does not exist is refused as well.
    result = Kx({"camera", "put", card.root().string(), (dir / "missing.json").string()});
    EXPECT_NE(result.exitCode, 0);
}

TEST(KxcardPassword, EncodesAndDecodesWithTheBuildKey) {
    // A text starting with two dashes is still taken as the password, not read as an option.
    auto encoded = Kx({"password", "encode", "--dash-first"});
    ASSERT_EQ(encoded.exitCode, 0) << encoded.err;
    ASSERT_EQ(encoded.out.size(), std::string("{\"protected\":\"\"}\n").size() + 64);
    std::string text = encoded.out.substr(14, 64);
    EXPECT_EQ(text.find_first_not_of("0123456789ABCDEF"), std::string::npos);

    std::string lower = text;
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // decode accepts the same hex in lower case.
    auto decoded = Kx({"password", "decode", lower});
    EXPECT_EQ(decoded.exitCode, 0);
    EXPECT_EQ(decoded.out, "{\"password\":\"--dash-first\"}\n");

    // Thirty-three characters still encode with exit 0, but with a warning containing "cut".
    // Decoding shows only the first 32 were kept.
    auto cut = Kx({"password", "encode", std::string(33, 'p')});
    EXPECT_EQ(cut.exitCode, 0);
    EXPECT_NE(cut.err.find("cut"), std::string::npos);
    auto cutBack = Kx({"password", "decode", cut.out.substr(14, 64)});
    EXPECT_EQ(cutBack.out, "{\"password\":\"" + std::string(32, 'p') + "\"}\n");

    // Each must fail with a message: a form one character short, a form with a non-hex character,
    // an unknown subcommand, missing arguments, an option identify does not take, and an unknown
    // camera subcommand.
    for (std::vector<std::string> words :
         {std::vector<std::string>{"password", "decode", text.substr(0, 63)},
          {"password", "decode", text.substr(0, 63) + "x"},
          {"password", "frobnicate", "x"},
          {"password", "encode"},
          {"camera", "get"},
          {"camera", "identify", "/", "--show-password"},
          {"camera", "frob", "/"}}) {
        auto result = Kx(words);
        EXPECT_NE(result.exitCode, 0) << words.back();
        EXPECT_FALSE(result.err.empty());
    }
}

// A demo card is never written over a card: its settings and recordings stay as they are.
TEST(KxcardCamera, MakeDemoRefusesAFolderHoldingACard) {
    CameraCard card;
    MakeDemoCard(card);
    const std::string settings = card.Settings();
    // mkdemo into a folder that already holds a card exits 1 and prints nothing. It changes no
    // settings and creates no Record folder.
    auto refused = Kx({"mkdemo", card.root().string(), "--seconds", "1"});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_EQ(refused.out, "");
    EXPECT_NE(refused.err.find(card.root().string() + " already holds a card"), std::string::npos)
        << refused.err;
    EXPECT_EQ(card.Settings(), settings);
    EXPECT_FALSE(std::filesystem::exists(card.root() / "KX-TMQ4" / "Record"));
}

// The same commands work on the project's demo card.
TEST(KxcardCamera, WorksOnAGeneratedDemoCard) {
    test::TempDir dir;
    auto made = Kx({"mkdemo", dir.path().string(), "--seconds", "1"});
    ASSERT_EQ(made.exitCode, 0) << made.err;

    auto identified = Kx({"camera", "identify", dir.path().string()});
    EXPECT_EQ(identified.exitCode, 0);
    EXPECT_NE(identified.out.find("\"identified\":true"), std::string::npos) << identified.out;

    auto got = Kx({"camera", "get", dir.path().string(), "--show-password"});
    ASSERT_EQ(got.exitCode, 0) << got.err;
    EXPECT_NE(got.out.find("\"accepted\":true"), std::string::npos);
    // The demo card keeps its settings in Config under the model folder. Its bytes are saved so
    // the round trip can be shown to write nothing.
    const std::string before = test::ReadFileBytes(dir / "KX-TMQ4" / "Config" / "config.ini");
    test::WriteFileBytes(dir / "all.json", got.out);
    auto put = Kx({"camera", "put", dir.path().string(), (dir / "all.json").string()});
    EXPECT_EQ(put.exitCode, 0) << put.err;
    EXPECT_EQ(put.out, "{\"written\":[]}\n");
    EXPECT_EQ(test::ReadFileBytes(dir / "KX-TMQ4" / "Config" / "config.ini"), before);

    // A real change is then written, and get reads it back.
    test::WriteFileBytes(dir / "tab2.json", "{\"Tab2\":{\"MOTIONSENSOR\":4}}");
    put = Kx({"camera", "put", dir.path().string(), (dir / "tab2.json").string()});
    EXPECT_EQ(put.exitCode, 0) << put.err;
    got = Kx({"camera", "get", dir.path().string()});
    EXPECT_NE(got.out.find("\"MOTIONSENSOR\":4"), std::string::npos);
}

}  // namespace
}  // namespace kx
