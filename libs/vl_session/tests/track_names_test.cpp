/*
 * Checks the key and the title derived from a music file's name. In these cases the key is the
 * title in lower case, so copies of a track in different folders or formats share one key.
 */
#include "vl_session/assets/track_names.h"

#include <gtest/gtest.h>

namespace vl_session::assets {
namespace {

TEST(TrackNames, KeysAndTitles) {
  struct Case {
    const char* name;
    const char* key;
    const char* title;
  };
  // A last "-" plus an ID-like tail is cut: 6 characters go ("ABCDEF"), while 5 or 13 stay, as
  // does the all-lowercase "remixed". Only one tail is cut, and a space after the dash prevents
  // it. U+2010, U+2011 and U+2013 become "-", but U+2012 and U+2014 are kept. A backslash does not
  // separate folders.
  const Case cases[] = {
      {"Chill/Lofi Morning-AbC123x.mp3", "lofi morning", "Lofi Morning"},
      {"Lofi Morning.mp3", "lofi morning", "Lofi Morning"},
      {"Other/Lofi Morning-AbC123x.wav", "lofi morning", "Lofi Morning"},
      {"Song-ABCDEF.mp3", "song", "Song"},
      {"Song-ABCDEFGHIJKLM.mp3", "song-abcdefghijklm", "Song-ABCDEFGHIJKLM"},
      {"Song-ABCDE.mp3", "song-abcde", "Song-ABCDE"},
      {"track-remixed.wav", "track-remixed", "track-remixed"},
      {"Lofi Morning - AbC123x.mp3", "lofi morning - abc123x", "Lofi Morning - AbC123x"},
      {"name-ab_cd-EFGH123.mp3", "name-ab_cd", "name-ab_cd"},
      {"Intro\u2013Theme-ID12345.m4a", "intro-theme", "Intro-Theme"},
      {"A\u2010B\u2011C\u2012D\u2014E.mp3", "a-b-c\u2012d\u2014e", "A-B-C\u2012D\u2014E"},
      {"song.remix-AB12CD.mp3", "song.remix", "song.remix"},
      {"folder\\Song.mp3", "folder\\song", "folder\\Song"},
      {"\u039f\u0394\u039f\u03a3.mp3", "\u03bf\u03b4\u03bf\u03c2", "\u039f\u0394\u039f\u03a3"},  // final sigma
      {"\u0130stanbul.mp3", "i\u0307stanbul", "\u0130stanbul"},  // İ lower-cases to two characters
      {".mp3", "", ""},
      {"", "", ""},
      {"music/", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(track_id_of_file(c.name), c.key);
    EXPECT_EQ(track_title_of_file(c.name), c.title);
  }
}

}  // namespace
}  // namespace vl_session::assets
