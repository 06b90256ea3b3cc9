/*
 * Tests CFileList, a doubly linked list of recording entries that Insert keeps newest first by the
 * date and time parsed from each name. On an exact date and time tie a shorter name goes first,
 * then for scheme 0 a front camera letter goes before a rear one, and otherwise earlier inserts
 * stay in front. Names walks the list and checks its links, and ReferenceInsert is a plain vector
 * model of the same order. The random test compares single Insert, InsertMany and Unlink followed
 * by more inserts against that model.
 */
#include "library/CFileList.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "library/RecordingName.h"

namespace kx {
namespace {

// Walks head to tail, checking that each entry's previous pointer is the entry just visited, that
// tail is the last one reached and that size equals the count walked. EXPECT is used rather than
// ASSERT, so the names are still returned for the caller's comparison.
std::vector<std::string> Names(const CFileList& list) {
    std::vector<std::string> names;
    const FileEntry* previous = nullptr;
    for (const FileEntry* entry = list.head(); entry; entry = entry->next) {
        EXPECT_EQ(entry->previous, previous);
        previous = entry;
        names.push_back(entry->name);
    }
    EXPECT_EQ(list.tail(), previous);
    EXPECT_EQ(list.size(), names.size());
    return names;
}

// The list order as a walk from the head that stops at the first entry the new one belongs
// in front of: a reference to compare the indexed and the batch insertion with.
struct ReferenceEntry {
    std::string name;
    int scheme;
    std::int32_t date;
    std::int32_t time;
};

// Names that ParseRecordingName rejects are dropped, matching Insert's refusal. For example,
// inserting 20190412_153010_NF into [..._153010_NR, ..._153010_NFS] ties on date and time with NR
// at the same length, and its camera letter F against R stops the walk at position 0.
void ReferenceInsert(std::vector<ReferenceEntry>& list, const std::string& name, int scheme) {
    std::optional<ParsedName> parsed = ParseRecordingName(name, scheme);
    if (!parsed) return;
    std::size_t at = 0;
    for (; at < list.size(); ++at) {
        const ReferenceEntry& e = list[at];
        if (e.date < parsed->date) break;
        if (e.date == parsed->date && e.time < parsed->time) break;
        // An entry with a different date or time that reached this line is newer than the new
        // name, so the walk passes it.
        if (e.date != parsed->date || e.time != parsed->time) continue;
        if (name.size() < e.name.size()) break;
        // The camera rule only checks the new name's scheme and needs equal lengths, so scheme 1
        // names and names of different lengths fall through to insertion order.
        if (name.size() == e.name.size() && scheme == 0) {
            std::optional<std::size_t> camera = CameraLetterIndex(name);
            if (camera && name[*camera] == 'F' && e.name[*camera] == 'R') break;
        }
    }
    list.insert(list.begin() + static_cast<std::ptrdiff_t>(at),
                {name, scheme, parsed->date, parsed->time});
}

std::vector<std::string> ReferenceNames(const std::vector<ReferenceEntry>& list) {
    std::vector<std::string> names;
    for (const ReferenceEntry& entry : list) names.push_back(entry.name);
    return names;
}

TEST(CFileList, NewestFirstThenShorterThenFrontBeforeRear) {
    CFileList list;
    for (const char* name : {"20190412_153010_NR", "20190411_235959_NF", "20190412_153010_NFS",
                             "20190412_153011_EF", "20190412_153010_NF", "20190412_153009_NF"})
        EXPECT_TRUE(list.Insert(name, 0).accepted);
    // 153011 is newest. Within 153010, NF goes before NR by the camera rule, and NFS is longer so
    // it comes after both. 153009 and the day before close the list.
    EXPECT_EQ(Names(list), (std::vector<std::string>{"20190412_153011_EF", "20190412_153010_NF",
                                                     "20190412_153010_NR", "20190412_153010_NFS",
                                                     "20190412_153009_NF", "20190411_235959_NF"}));
}

TEST(CFileList, FullTiesKeepInsertionOrder) {
    CFileList list;
    list.Insert("20190412_153010_NL", 0);
    list.Insert("20190412_153010_EL", 0);
    list.Insert("20190412_153010_NF", 0);  // no R of that length: behind the others
    list.Insert("20190412_153010_ER", 0);
    list.Insert("20190412_153010_EF", 0);  // in front of the first R
    // L is neither F nor R, so NL and EL keep the order they were inserted in.
    EXPECT_EQ(Names(list), (std::vector<std::string>{"20190412_153010_NL", "20190412_153010_EL",
                                                     "20190412_153010_NF", "20190412_153010_EF",
                                                     "20190412_153010_ER"}));
}

TEST(CFileList, RearPartnerFollowsItsFrontWithATrailingS) {
    CFileList list;
    list.Insert("20190412_153010_NRS", 0);
    // Both names are 19 characters and tie on date and time, so the F at the camera letter puts
    // NFS ahead of the earlier NRS.
    list.Insert("20190412_153010_NFS", 0);
    EXPECT_EQ(Names(list),
              (std::vector<std::string>{"20190412_153010_NFS", "20190412_153010_NRS"}));
}

TEST(CFileList, AnAviNameIsNeverMovedInFrontOfARearFile) {
    // Same date, time and length; the front rule applies to scheme 0 only.
    CFileList same;
    same.Insert("0000000000201904121153010__R", 1);
    same.Insert("0000000000201904121153010__F", 1);
    EXPECT_EQ(Names(same), (std::vector<std::string>{"0000000000201904121153010__R",
                                                     "0000000000201904121153010__F"}));
}

TEST(CFileList, RejectedNamesLeaveTheListAlone) {
    CFileList list;
    EXPECT_FALSE(list.Insert("20191345_120000_NF", 0).accepted);
    EXPECT_FALSE(list.Insert("19700101_120000_NF", 0).accepted);
    EXPECT_TRUE(list.Insert("19710101_120000_NF", 0).accepted);
    EXPECT_TRUE(list.Insert("20190412_000000_NF", 0).accepted);  // midnight
    // Only the two accepted names were linked: a rejected insert changes neither the size nor the
    // order.
    EXPECT_EQ(list.size(), 2u);
    // The third argument is the file extension that FileName appends. Without it, the next line
    // shows the default .mp4.
    CFileList::InsertResult result = list.Insert("20190412_153010_NF", 0, "MP4");
    EXPECT_EQ(result.date, 20190412);
    EXPECT_EQ(result.entry->FileName(), "20190412_153010_NF.MP4");
    EXPECT_EQ(list.Insert("20190412_153010_NR", 0).entry->FileName(), "20190412_153010_NR.mp4");
}

// Names that tie often: two dates and seconds, names of several lengths and letters.
std::string RandomName(std::mt19937& random, int scheme) {
    // Two dates, two times and one to three letter suffixes make full ties and length ties
    // frequent. F and R appear several times in letters so the camera rule is exercised often.
    static const char* dates[] = {"20190411", "20190412"};
    static const char* times[] = {"153010", "153011"};
    static const std::string letters = "NEFRSLPRFR";
    std::string suffix;
    const int length = 1 + static_cast<int>(random() % 3);
    for (int i = 0; i < length; ++i) suffix += letters[random() % letters.size()];
    if (scheme == 0)
        return std::string(dates[random() % 2]) + "_" + times[random() % 2] + "_" + suffix;
    return "rec_0001F_" + std::string(dates[random() % 2]) + "_" + times[random() % 2] + "_" +
           suffix;
}

TEST(CFileList, IndexedAndBatchInsertionMatchTheWalkFromTheHead) {
    // A fixed seed makes each failing round reproducible, and SCOPED_TRACE below names the round.
    std::mt19937 random(12345);
    for (int round = 0; round < 200; ++round) {
        std::vector<std::string> names;
        std::vector<int> schemes;
        const int count = 1 + static_cast<int>(random() % 40);
        for (int i = 0; i < count; ++i) {
            // About one name in five uses scheme 1 with its own prefix.
            int scheme = random() % 5 == 0 ? 1 : 0;
            schemes.push_back(scheme);
            names.push_back(RandomName(random, scheme));
        }
        std::vector<ReferenceEntry> reference;
        CFileList single;
        std::vector<CFileList::NameToInsert> batch;
        for (int i = 0; i < count; ++i) {
            ReferenceInsert(reference, names[i], schemes[i]);
            single.Insert(names[i], schemes[i]);
            batch.push_back({names[i], schemes[i], {}});
        }
        CFileList many;
        many.InsertMany(batch);
        SCOPED_TRACE(round);
        ASSERT_EQ(Names(single), ReferenceNames(reference));
        ASSERT_EQ(Names(many), ReferenceNames(reference));

        // Unlink some entries, then insert more: the index follows in both lists.
        for (CFileList* list : {&single, &many}) {
            std::vector<ReferenceEntry> expected = reference;
            // choose is reseeded with the same round for each list, so both lists unlink at the
            // same positions. The added names still differ because random keeps advancing, and
            // each list has its own expected copy.
            std::mt19937 choose(static_cast<unsigned>(round));
            // count/3 removals, e.g. 13 for a round of 40. The position is taken modulo the
            // current size, and erasing the same index from expected mirrors the unlink.
            for (int removals = 0; removals < count / 3 && list->head(); ++removals) {
                std::size_t at = choose() % list->size();
                FileEntry* entry = list->head();
                for (std::size_t i = 0; i < at; ++i) entry = entry->next;
                ASSERT_TRUE(list->Unlink(entry));
                expected.erase(expected.begin() + static_cast<std::ptrdiff_t>(at));
            }
            // Inserting after unlinks checks that Insert still lands in the right place once
            // entries have left the list.
            for (int more = 0; more < 10; ++more) {
                int scheme = choose() % 5 == 0 ? 1 : 0;
                std::string name = RandomName(random, scheme);
                ReferenceInsert(expected, name, scheme);
                list->Insert(name, scheme);
            }
            ASSERT_EQ(Names(*list), ReferenceNames(expected));
        }
    }
}

TEST(CFileList, ReversedInsertionOfManyNamesStaysInOrder) {
    // Oldest last is the slow case of a list walk; the result must still be newest first.
    CFileList list;
    char name[32];
    for (int minute = 0; minute < 20000; ++minute) {
        // Months of 28 days. For minute 1500 this gives month 1, day 2, 01:00, i.e.
        // 20190102_010001_NF. Every name is later than the one before it, so each belongs at the
        // head.
        std::snprintf(name, sizeof name, "2019%02d%02d_%02d%02d01_NF", 1 + minute / 1440 / 28,
                      1 + minute / 1440 % 28, minute / 60 % 24, minute % 60);
        ASSERT_TRUE(list.Insert(name, 0).accepted);
    }
    std::int64_t previous = INT64_MAX;
    for (const FileEntry* entry = list.head(); entry; entry = entry->next) {
        // A date times 10^6 plus HHMMSS time gives one comparable key. Strictly decreasing keys
        // mean newest first with no duplicates.
        std::int64_t key = std::int64_t{entry->date} * 1000000 + entry->time;
        ASSERT_LT(key, previous);
        previous = key;
    }
}

TEST(CFileList, ClearAndUnlink) {
    CFileList list;
    FileEntry* front = list.Insert("20190412_153010_NF", 0).entry;
    list.Insert("20190412_153010_NR", 0);
    // Unlink hands the entry back as an owning pointer and relinks its neighbours.
    std::unique_ptr<FileEntry> removed = list.Unlink(front);
    ASSERT_TRUE(removed);
    EXPECT_EQ(removed->name, "20190412_153010_NF");
    EXPECT_EQ(Names(list), std::vector<std::string>{"20190412_153010_NR"});
    list.Clear();
    EXPECT_EQ(list.head(), nullptr);
    EXPECT_EQ(list.tail(), nullptr);
    EXPECT_EQ(list.size(), 0u);
    // After Clear, the list accepts inserts again.
    EXPECT_TRUE(list.Insert("20190412_153010_NF", 0).accepted);
}

}  // namespace
}  // namespace kx
