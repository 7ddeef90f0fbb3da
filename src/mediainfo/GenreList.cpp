/*
 * Turns ID3 genre numbers into names by direct array indexing, with a range check ahead of each
 * access. Two tables of kGenreCount entries stand side by side, one behind each of the two
 * functions, and nothing here converts between them. The position in the array is the only link
 * between a number and its name; the numbers in the trailing comments help the reader, but the
 * compiler does not check them. An entry inserted, removed or moved therefore renames the genres
 * after it. The tables are built at compile time and never change, so no setup call is needed.
 */
#include "mediainfo/GenreList.h"

namespace melodeck {
namespace {

// This table and kManagerGenres differ in 15 entries: 27, 29, 53, 62, 67, 69, 81, 84, 118, 123,
// 124, 128, 144, 146 and 147. The differences are hyphens and signs, capitals, single letters and,
// at 84, a whole word. Names are not unique here: 30 and 84 are both "Fusion", so a name cannot
// always be turned back into one number. The fixed size rejects a 149th entry at compile time, but
// a missing entry still compiles: the later names move down by one and 147 becomes an empty view,
// which looks the same as a number out of range.
constexpr std::u16string_view kMp3Genres[kGenreCount] = {
    u"Blues",                   // 0
    u"Classic Rock",            // 1
    u"Country",                 // 2
    u"Dance",                   // 3
    u"Disco",                   // 4
    u"Funk",                    // 5
    u"Grunge",                  // 6
    u"Hip-Hop",                 // 7
    u"Jazz",                    // 8
    u"Metal",                   // 9
    u"New Age",                 // 10
    u"Oldies",                  // 11
    u"Other",                   // 12
    u"Pop",                     // 13
    u"R&B",                     // 14
    u"Rap",                     // 15
    u"Reggae",                  // 16
    u"Rock",                    // 17
    u"Techno",                  // 18
    u"Industrial",              // 19
    u"Alternative",             // 20
    u"Ska",                     // 21
    u"Death Metal",             // 22
    u"Pranks",                  // 23
    u"Soundtrack",              // 24
    u"Euro-Techno",             // 25
    u"Ambient",                 // 26
    u"Trip-Hop",                // 27
    u"Vocal",                   // 28
    u"Jazz+Funk",               // 29
    u"Fusion",                  // 30
    u"Trance",                  // 31
    u"Classical",               // 32
    u"Instrumental",            // 33
    u"Acid",                    // 34
    u"House",                   // 35
    u"Game",                    // 36
    u"Sound Clip",              // 37
    u"Gospel",                  // 38
    u"Noise",                   // 39
    u"Alternative Rock",        // 40
    u"Bass",                    // 41
    u"Soul",                    // 42
    u"Punk",                    // 43
    u"Space",                   // 44
    u"Meditative",              // 45
    u"Instrumental Pop",        // 46
    u"Instrumental Rock",       // 47
    u"Ethnic",                  // 48
    u"Gothic",                  // 49
    u"Darkwave",                // 50
    u"Techno-Industrial",       // 51
    u"Electronic",              // 52
    u"Pop-Folk",                // 53
    u"Eurodance",               // 54
    u"Dream",                   // 55
    u"Southern Rock",           // 56
    u"Comedy",                  // 57
    u"Cult",                    // 58
    u"Gangsta",                 // 59
    u"Top 40",                  // 60
    u"Christian Rap",           // 61
    u"Pop/Funk",                // 62
    u"Jungle",                  // 63
    u"Native American",         // 64
    u"Cabaret",                 // 65
    u"New Wave",                // 66
    u"Psychedelic",             // 67
    u"Rave",                    // 68
    u"Showtunes",               // 69
    u"Trailer",                 // 70
    u"Lo-Fi",                   // 71
    u"Tribal",                  // 72
    u"Acid Punk",               // 73
    u"Acid Jazz",               // 74
    u"Polka",                   // 75
    u"Retro",                   // 76
    u"Musical",                 // 77
    u"Rock & Roll",             // 78
    u"Hard Rock",               // 79
    u"Folk",                    // 80
    u"Folk/Rock",               // 81
    u"National Folk",           // 82
    u"Swing",                   // 83
    u"Fusion",                  // 84
    u"Bebob",                   // 85
    u"Latin",                   // 86
    u"Revival",                 // 87
    u"Celtic",                  // 88
    u"Bluegrass",               // 89
    u"Avantgarde",              // 90
    u"Gothic Rock",             // 91
    u"Progressive Rock",        // 92
    u"Psychedelic Rock",        // 93
    u"Symphonic Rock",          // 94
    u"Slow Rock",               // 95
    u"Big Band",                // 96
    u"Chorus",                  // 97
    u"Easy Listening",          // 98
    u"Acoustic",                // 99
    u"Humour",                  // 100
    u"Speech",                  // 101
    u"Chanson",                 // 102
    u"Opera",                   // 103
    u"Chamber Music",           // 104
    u"Sonata",                  // 105
    u"Symphony",                // 106
    u"Booty Bass",              // 107
    u"Primus",                  // 108
    u"Porn Groove",             // 109
    u"Satire",                  // 110
    u"Slow Jam",                // 111
    u"Club",                    // 112
    u"Tango",                   // 113
    u"Samba",                   // 114
    u"Folklore",                // 115
    u"Ballad",                  // 116
    u"Power Ballad",            // 117
    u"Rhythmic Soul",           // 118
    u"Freestyle",               // 119
    u"Duet",                    // 120
    u"Punk Rock",               // 121
    u"Drum Solo",               // 122
    u"A Cappella",              // 123
    u"Euro-House",              // 124
    u"Dance Hall",              // 125
    u"Goa",                     // 126
    u"Drum & Bass",             // 127
    u"Club-House",              // 128
    u"Hardcore",                // 129
    u"Terror",                  // 130
    u"Indie",                   // 131
    u"BritPop",                 // 132
    u"Negerpunk",               // 133
    u"Polsk Punk",              // 134
    u"Beat",                    // 135
    u"Christian Gangsta Rap",   // 136
    u"Heavy Metal",             // 137
    u"Black Metal",             // 138
    u"Crossover",               // 139
    u"Contemporary Christian",  // 140
    u"Christian Rock",          // 141
    u"Merengue",                // 142
    u"Salsa",                   // 143
    u"Thrash Metal",            // 144
    u"Anime",                   // 145
    u"Jpop",                    // 146
    u"Synthpop",                // 147
};

// The tag manager's list: the same numbers, some spelled differently.
constexpr std::u16string_view kManagerGenres[kGenreCount] = {
    u"Blues",                   // 0
    u"Classic Rock",            // 1
    u"Country",                 // 2
    u"Dance",                   // 3
    u"Disco",                   // 4
    u"Funk",                    // 5
    u"Grunge",                  // 6
    u"Hip-Hop",                 // 7
    u"Jazz",                    // 8
    u"Metal",                   // 9
    u"New Age",                 // 10
    u"Oldies",                  // 11
    u"Other",                   // 12
    u"Pop",                     // 13
    u"R&B",                     // 14
    u"Rap",                     // 15
    u"Reggae",                  // 16
    u"Rock",                    // 17
    u"Techno",                  // 18
    u"Industrial",              // 19
    u"Alternative",             // 20
    u"Ska",                     // 21
    u"Death Metal",             // 22
    u"Pranks",                  // 23
    u"Soundtrack",              // 24
    u"Euro-Techno",             // 25
    u"Ambient",                 // 26
    u"Trip Hop",                // 27
    u"Vocal",                   // 28
    u"Jazz Funk",               // 29
    u"Fusion",                  // 30
    u"Trance",                  // 31
    u"Classical",               // 32
    u"Instrumental",            // 33
    u"Acid",                    // 34
    u"House",                   // 35
    u"Game",                    // 36
    u"Sound Clip",              // 37
    u"Gospel",                  // 38
    u"Noise",                   // 39
    u"Alternative Rock",        // 40
    u"Bass",                    // 41
    u"Soul",                    // 42
    u"Punk",                    // 43
    u"Space",                   // 44
    u"Meditative",              // 45
    u"Instrumental Pop",        // 46
    u"Instrumental Rock",       // 47
    u"Ethnic",                  // 48
    u"Gothic",                  // 49
    u"Darkwave",                // 50
    u"Techno-Industrial",       // 51
    u"Electronic",              // 52
    u"Pop Folk",                // 53
    u"Eurodance",               // 54
    u"Dream",                   // 55
    u"Southern Rock",           // 56
    u"Comedy",                  // 57
    u"Cult",                    // 58
    u"Gangsta",                 // 59
    u"Top 40",                  // 60
    u"Christian Rap",           // 61
    u"Pop Funk",                // 62
    u"Jungle",                  // 63
    u"Native American",         // 64
    u"Cabaret",                 // 65
    u"New Wave",                // 66
    u"Psychadelic",             // 67
    u"Rave",                    // 68
    u"ShowTunes",               // 69
    u"Trailer",                 // 70
    u"Lo-Fi",                   // 71
    u"Tribal",                  // 72
    u"Acid Punk",               // 73
    u"Acid Jazz",               // 74
    u"Polka",                   // 75
    u"Retro",                   // 76
    u"Musical",                 // 77
    u"Rock & Roll",             // 78
    u"Hard Rock",               // 79
    u"Folk",                    // 80
    u"Folk Rock",               // 81
    u"National Folk",           // 82
    u"Swing",                   // 83
    u"Fast Fusion",             // 84
    u"Bebob",                   // 85
    u"Latin",                   // 86
    u"Revival",                 // 87
    u"Celtic",                  // 88
    u"Bluegrass",               // 89
    u"Avantgarde",              // 90
    u"Gothic Rock",             // 91
    u"Progressive Rock",        // 92
    u"Psychedelic Rock",        // 93
    u"Symphonic Rock",          // 94
    u"Slow Rock",               // 95
    u"Big Band",                // 96
    u"Chorus",                  // 97
    u"Easy Listening",          // 98
    u"Acoustic",                // 99
    u"Humour",                  // 100
    u"Speech",                  // 101
    u"Chanson",                 // 102
    u"Opera",                   // 103
    u"Chamber Music",           // 104
    u"Sonata",                  // 105
    u"Symphony",                // 106
    u"Booty Bass",              // 107
    u"Primus",                  // 108
    u"Porn Groove",             // 109
    u"Satire",                  // 110
    u"Slow Jam",                // 111
    u"Club",                    // 112
    u"Tango",                   // 113
    u"Samba",                   // 114
    u"Folklore",                // 115
    u"Ballad",                  // 116
    u"Power Ballad",            // 117
    u"Rhytmic Soul",            // 118
    u"Freestyle",               // 119
    u"Duet",                    // 120
    u"Punk Rock",               // 121
    u"Drum Solo",               // 122
    u"A Capella",               // 123
    u"Euro House",              // 124
    u"Dance Hall",              // 125
    u"Goa",                     // 126
    u"Drum & Bass",             // 127
    u"Club House",              // 128
    u"Hardcore",                // 129
    u"Terror",                  // 130
    u"Indie",                   // 131
    u"BritPop",                 // 132
    u"Negerpunk",               // 133
    u"Polsk Punk",              // 134
    u"Beat",                    // 135
    u"Christian Gangsta Rap",   // 136
    u"Heavy Metal",             // 137
    u"Black Metal",             // 138
    u"Crossover",               // 139
    u"Contemporary Christian",  // 140
    u"Christian Rock",          // 141
    u"Merengue",                // 142
    u"Salsa",                   // 143
    u"Trash Metal",             // 144
    u"Anime",                   // 145
    u"JPop",                    // 146
    u"SynthPop",                // 147
};

}  // namespace

// The view refers to a string literal, so it stays valid for the whole run and the caller has
// nothing to free. The parameter is 64 bits wide, so a large number is judged at its full value.
// Cut to 32 bits, 4294967313 would become 17 and be named "Rock"; here it is out of range and
// gives an empty view.
std::u16string_view Mp3GenreName(int64_t number) {
    // Both bounds are needed because the number is signed: -1 passes the upper test and would
    // index ahead of the table. The last valid index is 147, which gives "Synthpop", while 148
    // gives the empty view. Only the chosen side of the conditional is evaluated, so a rejected
    // number never touches the table. The empty view has a null data() pointer, so callers should
    // test empty() and not pass data() on as a C string.
    return number >= 0 && number < kGenreCount ? kMp3Genres[number] : std::u16string_view{};
}

// Accepts the same numbers as Mp3GenreName, so an empty result from one means an empty result from
// the other. The text can still differ: 84 gives "Fast Fusion" here and "Fusion" there, and 67
// gives "Psychadelic" here. Code that compares genres from both sources has to compare the
// numbers, as equal numbers can give unequal strings.
std::u16string_view ManagerGenreName(int64_t number) {
    // The test fits this table only because both tables are sized by kGenreCount; raising that
    // constant calls for new entries in both. With 149 and no new name, number 148 would pass the
    // test and still return an empty view. Zero is a real genre, "Blues", so it cannot serve as a
    // mark for "no genre".
    return number >= 0 && number < kGenreCount ? kManagerGenres[number] : std::u16string_view{};
}

}  // namespace melodeck
