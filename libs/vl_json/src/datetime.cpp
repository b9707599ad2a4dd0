/*
 * Turns RFC 3339 style text into a count of seconds since 1970 in UTC plus nanoseconds, and back.
 * Parsing runs in two stages: a cursor first walks the text field by field and stops at the first
 * mismatch, then the date and time are range checked and converted through a day count. Formatting
 * reverses that arithmetic and writes UTC with a Z, so an offset read from the text is applied and
 * not kept. Both directions keep nanos from 0 to 999,999,999, and seconds before 1970 are
 * negative.
 */
#include "vl_json/datetime.h"

#include "vl_json/value.h"

#include <chrono>
#include <cstdio>

namespace vl_json {
namespace {

constexpr std::string_view kOutOfRange = "input is out of range";
constexpr std::string_view kInvalid = "input contains invalid characters";
constexpr std::string_view kTooShort = "premature end of input";
constexpr std::string_view kTooLong = "trailing input";

// Days since 1970-01-01 of a proleptic Gregorian date, and back.
std::int64_t days_from_civil(std::int64_t y, unsigned m, unsigned d) {
  // January and February count as the end of the previous year, which puts the leap day last.
  // 1970-01-01 becomes year 1969, era 4, yoe 369, doy 306, doe 135080, and the sum below comes to
  // day 0.
  y -= m <= 2;
  // Rounds down for negative years too, since plain division would round toward zero and make yoe
  // negative.
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

struct Civil {
  std::int64_t year;
  unsigned month, day;
};

// The inverse of days_from_civil, working on the same years that start in March.
Civil civil_from_days(std::int64_t z) {
  z += 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  // Takes out the leap days gathered so far, so that dividing by 365 gives the year within the
  // 400-year era.
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  const unsigned d = doy - (153 * mp + 2) / 5 + 1;
  // mp counts months from March as 0, so 9 is December and 10 is January of the next calendar
  // year, which the return line adds.
  const unsigned m = mp < 10 ? mp + 3 : mp - 9;
  return {static_cast<std::int64_t>(yoe) + era * 400 + (m <= 2), m, d};
}

bool leap(std::int64_t y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

// m must be from 1 to 12, as it indexes the table.
unsigned days_in_month(std::int64_t y, unsigned m) {
  constexpr unsigned kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && leap(y) ? 29 : kDays[m - 1];
}

// A cursor over the text with the failure texts of each step.
struct Scan {
  std::string_view s;
  // The next unread byte. A step moves it only past bytes it accepts, and returns an empty text on
  // success or the failure text otherwise.
  std::size_t i = 0;

  bool at_end() const { return i >= s.size(); }
  // Exactly `n` digits.
  std::string_view digits(unsigned n, unsigned& out) {
    out = 0;
    for (unsigned k = 0; k < n; ++k) {
      if (at_end()) return kTooShort;
      const char c = s[i];
      if (c < '0' || c > '9') return kInvalid;
      out = out * 10 + static_cast<unsigned>(c - '0');
      ++i;
    }
    return {};
  }
  std::string_view literal(char c) {
    if (at_end()) return kTooShort;
    if (s[i] != c) return kInvalid;
    ++i;
    return {};
  }
};

// Leaves the calling function on the first failed step, and needs a callable named fail in scope
// there.
#define VL_TRY_SCAN(expr)                          \
  do {                                             \
    if (auto f = (expr); !f.empty()) return fail(f); \
  } while (0)

}  // namespace

DateTime DateTime::now() {
  const auto since = std::chrono::system_clock::now().time_since_epoch();
  const auto ticks = std::chrono::duration_cast<std::chrono::nanoseconds>(since).count() / 100;
  std::int64_t secs = ticks / 10'000'000;
  std::int64_t rest = ticks % 10'000'000;
  // Division rounds toward zero, so a time before 1970 leaves a negative rest. One tick before the
  // epoch becomes second -1 with 9,999,999 ticks.
  if (rest < 0) {
    rest += 10'000'000;
    --secs;
  }
  return {secs, static_cast<std::uint32_t>(rest * 100)};
}

vl::Result<DateTime, Error> parse_datetime(std::string_view text) {
  auto fail = [](std::string_view why) { return vl::Result<DateTime, Error>(vl::Err(Error{std::string(why)})); };
  Scan sc{text};
  unsigned year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
  VL_TRY_SCAN(sc.digits(4, year));
  VL_TRY_SCAN(sc.literal('-'));
  VL_TRY_SCAN(sc.digits(2, month));
  VL_TRY_SCAN(sc.literal('-'));
  VL_TRY_SCAN(sc.digits(2, day));
  if (sc.at_end()) return fail(kTooShort);
  if (const char sep = text[sc.i]; sep == 'T' || sep == 't' || sep == ' ') {
    ++sc.i;
  } else {
    return fail(kInvalid);
  }
  VL_TRY_SCAN(sc.digits(2, hour));
  VL_TRY_SCAN(sc.literal(':'));
  VL_TRY_SCAN(sc.digits(2, minute));
  VL_TRY_SCAN(sc.literal(':'));
  VL_TRY_SCAN(sc.digits(2, second));

  std::uint32_t nanos = 0;
  if (!sc.at_end() && text[sc.i] == '.') {
    ++sc.i;
    unsigned count = 0;
    while (!sc.at_end() && text[sc.i] >= '0' && text[sc.i] <= '9') {
      // Digits after the ninth are read but dropped, so the fraction is cut and not rounded.
      if (count < 9) nanos = nanos * 10 + static_cast<std::uint32_t>(text[sc.i] - '0');
      ++count;
      ++sc.i;
    }
    if (count == 0) return fail(sc.at_end() ? kTooShort : kInvalid);
    // Scales a short fraction up to nanoseconds: ".5" gives 5 and is multiplied by ten eight times
    // to 500,000,000.
    for (unsigned k = count; k < 9; ++k) nanos *= 10;
  }

  while (!sc.at_end() && text[sc.i] == ' ') ++sc.i;
  if (sc.at_end()) return fail(kTooShort);
  int offset_minutes = 0;
  const char z = text[sc.i];
  // The zone is required: Z, UTC in either case, or a signed offset whose colon may be left out.
  // Setting bit 0x20 below folds ASCII letters to lower case.
  if (z == 'Z' || z == 'z') {
    ++sc.i;
  } else if (text.size() - sc.i >= 3 && (text[sc.i] | 0x20) == 'u' && (text[sc.i + 1] | 0x20) == 't' &&
             (text[sc.i + 2] | 0x20) == 'c') {
    sc.i += 3;
  } else if (z == '+' || z == '-') {
    ++sc.i;
    unsigned oh = 0, om = 0;
    VL_TRY_SCAN(sc.digits(2, oh));
    if (!sc.at_end() && text[sc.i] == ':') ++sc.i;
    VL_TRY_SCAN(sc.digits(2, om));
    if (oh > 23 || om > 59) return fail(kOutOfRange);
    offset_minutes = static_cast<int>(oh * 60 + om) * (z == '-' ? -1 : 1);
  } else {
    return fail(kInvalid);
  }
  if (!sc.at_end()) return fail(kTooLong);

  // Checked only after the whole text has scanned, so a malformed text is reported as such even
  // when its month is also out of range. Second 60 is let through for leap seconds.
  if (month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 || minute > 59 || second > 60)
    return fail(kOutOfRange);
  if (day > days_in_month(year, month)) return fail(kOutOfRange);
  if (second == 60) {
    // A leap second reads as the last second of its minute, its fraction carried past 1 s.
    second = 59;
    nanos += 1'000'000'000;
  }
  std::int64_t secs = days_from_civil(year, month, day) * 86400 + hour * 3600 + minute * 60 + second;
  // Local time is ahead of UTC for a positive offset: 12:00+02:00 is 10:00Z.
  secs -= offset_minutes * 60;
  // 23:59:60.5 arrives as second 59 with 1,500,000,000 nanos and leaves as the following midnight
  // plus 500,000,000.
  if (nanos >= 1'000'000'000) {
    nanos -= 1'000'000'000;
    ++secs;
  }
  return DateTime{secs, nanos};
}

#undef VL_TRY_SCAN

std::string format_datetime(const DateTime& t) {
  std::int64_t days = t.seconds / 86400;
  std::int64_t rem = t.seconds % 86400;
  // Moves the remainder into 0 to 86399 so that the hour, minute and second are not negative:
  // second -1 is 23:59:59 on day -1.
  if (rem < 0) {
    rem += 86400;
    --days;
  }
  const Civil c = civil_from_days(days);
  char buf[64];
  int n = std::snprintf(buf, sizeof buf, "%04lld-%02u-%02uT%02d:%02d:%02d", static_cast<long long>(c.year), c.month,
                        c.day, static_cast<int>(rem / 3600), static_cast<int>(rem / 60 % 60), static_cast<int>(rem % 60));
  std::string out(buf, static_cast<std::size_t>(n));
  if (t.nanos != 0) {
    // Uses the shortest of 3, 6 or 9 digits that loses nothing: 500,000,000 prints .500 and
    // 1,500,000 prints .001500.
    if (t.nanos % 1'000'000 == 0) {
      n = std::snprintf(buf, sizeof buf, ".%03u", t.nanos / 1'000'000);
    } else if (t.nanos % 1'000 == 0) {
      n = std::snprintf(buf, sizeof buf, ".%06u", t.nanos / 1'000);
    } else {
      n = std::snprintf(buf, sizeof buf, ".%09u", t.nanos);
    }
    out.append(buf, static_cast<std::size_t>(n));
  }
  out += 'Z';
  return out;
}

vl::Result<DateTime, Error> value_as_datetime(const Value& v) {
  if (!v.is_string()) return vl::Err(invalid_type(describe(v), "an RFC 3339 formatted date and time string"));
  return parse_datetime(v.as_string());
}

}  // namespace vl_json
