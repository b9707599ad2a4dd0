/*
 * Pins down how timed items become overlay layers: which clips are active at an output time, where
 * and with what look they land, and when a title's picture is rasterised again. The early tests
 * give the layout functions hand-worked numbers for frames mostly 1000 x 500; the later ones run
 * item_layers on the shared test GPU. There active clips go in, layers are appended to the
 * caller's vector, and the boxes of the drawn clips come back by id. ItemSources carries pictures
 * and title textures from one call to the next, so the order of calls matters wherever textures
 * are compared.
 */
#include "vl_session/item_layers.h"

#include <algorithm>
#include <cmath>
#include <fstream>

#include <gtest/gtest.h>

#include "package_fixture.h"
#include "vl_image/png_encode.h"
#include "vl_render/compositor.h"
#include "vl_render/text/layouts.h"

namespace vl_session::tracks {
namespace {

using vl_engine::tracks::ClipLook;
using vl_render::Layer;

// The source start keeps its default, so source_end_ms alone sets the length: a clip made with
// 5000 and 500 plays from 5000 up to 5500. A link set afterwards takes the place of the stored
// output start.
vl_project::Clip clip(const char* id, double start, double length) {
  vl_project::Clip c;
  c.id = id;
  c.output_start_ms = start;
  c.source_end_ms = length;
  return c;
}

vl_project::Track track(std::vector<vl_project::Clip> clips, bool hidden = false) {
  vl_project::Track t;
  t.kind = vl_project::ItemTrackKind::Text;
  t.hidden = hidden;
  t.clips = std::move(clips);
  return t;
}

// Prints the resolved start rather than the one stored in the clip, so a pinned clip stored at 0
// reads "pinned@5000".
std::vector<std::string> ids(const std::vector<ActiveClip>& clips) {
  std::vector<std::string> out;
  for (const auto& c : clips) out.push_back(c.clip.id + "@" + std::to_string(int(c.start_ms)));
  return out;
}

// Tracks are listed top first but come out bottom first, so clips of the second track precede
// those of the first, while clips within a track keep their stored order.
TEST(ItemLayers, ActiveClipsBottomFirstWithPinnedClipsFollowingTheRecording) {
  // The recording plays 0..4000 at 0 and 6000..9000 at 4000.
  vl_project::Slice a, b;
  a.source_end_ms = 4000;
  b.source_start_ms = 6000;
  b.source_end_ms = 9000;
  const auto segments = vl_engine::timeline::build_segments({a, b});

  // A link names a moment of the recording, which the segments map to output time: 7000 lies 1000
  // into the second slice, and that slice starts at 4000 in the output, hence 5000.
  auto pinned = clip("pinned", 0, 1000);
  pinned.link = vl_project::Link{7000};  // plays at 5000
  auto cut = clip("cut", 4500, 1000);
  cut.link = vl_project::Link{5000};  // in the cut: never shown, whatever its stored start
  auto at_end = clip("edge", 0, 1000);
  at_end.link = vl_project::Link{4000};  // a segment's source end is not part of it
  const std::vector<vl_project::Track> tracks = {
      track({clip("top", 5000, 500)}),
      track({clip("under-1", 4800, 1000), pinned, cut, at_end, clip("later", 9000, 100)}),
      track({clip("hidden", 5000, 500)}, true),
  };
  // At 5200 under-1 (4800 to 5800), pinned (5000 to 6000) and top (5000 to 5500) overlap; the
  // hidden track's clip covers the same moment and is still left out.
  EXPECT_EQ(ids(active_clips(tracks, segments, 5200)),
            (std::vector<std::string>{"under-1@4800", "pinned@5000", "top@5000"}));
  // The last of the three ended at 6000, and "later" does not start before 9000.
  EXPECT_TRUE(active_clips(tracks, segments, 6500).empty());
  EXPECT_TRUE(active_clips(tracks, {}, 5200).size() == 2);  // no segments: pinned clips are not shown

  // Half-way through a 200 ms fade, the active clip must carry the look that clip_look_at gives
  // for its start of 0 at time 100.
  auto fading = clip("fade", 0, 1000);
  fading.anim_in = vl_project::ClipAnim{"fade", 200};
  const auto shown = active_clips(std::vector{track({fading})}, segments, 100);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].anim, vl_engine::tracks::clip_look_at(fading, 0, 100));
}

// Offsets are fractions of the frame and scaling keeps the centre. The centre (200, 150) moves by
// 0.1 x 1000 and -0.2 x 500 to (300, 50); the halved size is 100 x 50, so the corner lands at
// (250, 25). The offsets are floats, hence the tolerance.
TEST(ItemLayers, AnimationMovesAndScalesAboutTheCentre) {
  ClipLook look;
  look.scale = 0.5;
  look.offset_x = 0.1f;
  look.offset_y = -0.2f;
  const vl::Rect r = animate({100, 100, 200, 100}, look, 1000, 500);
  EXPECT_NEAR(r.x, 0.1f * 1000 + 100 + 100 - 50, 1e-4);
  EXPECT_NEAR(r.y, -0.2f * 500 + 100 + 50 - 25, 1e-4);
  EXPECT_EQ(r.width, 100);
  EXPECT_EQ(r.height, 50);
}

vl_project::TextStyle style(const char* content, const char* subtitle = "") {
  vl_project::TextStyle s;
  s.content = content;
  s.subtitle = subtitle;
  return s;
}

// Only the words mode makes title_block look at the progress; a default ClipLook gives words at
// full opacity.
ClipLook words_at(float progress) {
  ClipLook look;
  look.mode = vl_engine::tracks::kLookWords;
  look.words_progress = progress;
  return look;
}

// In a frame 1000 px square, the ratios 0.5 and 0 give sizes 300 and 10, so the text stays between
// 0.01 and 0.3 of the side.
TEST(ItemLayers, TitleSizeIsClampedAndWordsComeInOneAfterAnother) {
  auto big = style("Hi");
  big.size_ratio = 0.5;
  EXPECT_FLOAT_EQ(title_block(big, {}, 1000, 1000).size, 300);
  big.size_ratio = 0;
  EXPECT_FLOAT_EQ(title_block(big, {}, 1000, 1000).size, 10);

  struct Case {
    const char* content;
    const char* subtitle;
    float progress;
    std::vector<float> opacities;
    float subtitle_opacity;
  };
  // Cubic ease-out over a clamped 0 to 1: half-way gives 1 - 0.125 = 0.875.
  const auto ease = [](double u) { return float(1 - std::pow(1 - std::clamp(u, 0.0, 1.0), 3)); };
  // The numbers fit windows 0.45 long. Three words start at 0, 0.275 and 0.55, so at 0.5 the
  // second is (0.5 - 0.275) / 0.45 = half-way through and the third has not begun. The subtitle
  // starts at 0.55 when there are words, and at 0 when there are none, which is why the last case
  // already shows it fully at 0.45.
  const Case cases[] = {
      {"One *two* three", "sub", 0.5f, {1, ease(0.5), 0}, 0},
      {"One *two* three", "sub", 1, {1, 1, 1}, 1},
      {"Alone", "sub", 0.45f, {1}, 0},
      {"Alone", "sub", 0.6f, {1}, ease(0.05 / 0.45)},
      {"", "only\n \nlines", 0.45f, {}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.content) + " at " + std::to_string(c.progress));
    const auto block = title_block(style(c.content, c.subtitle), words_at(c.progress), 1000, 500);
    ASSERT_EQ(block.words.size(), c.opacities.size());
    // Blur fades out as opacity rises: a word not yet begun has 30 x 0.35 = 10.5 px, and the one
    // at 0.875 has about 1.3 px.
    for (std::size_t i = 0; i < block.words.size(); ++i) {
      EXPECT_NEAR(block.words[i].opacity, c.opacities[i], 1e-5);
      EXPECT_NEAR(block.words[i].blur, (1 - c.opacities[i]) * 30 * 0.35f, 1e-4);  // size 0.06 x 500
    }
    EXPECT_NEAR(block.subtitle_opacity, c.subtitle_opacity, 1e-5);
  }
  // Subtitle lines split at the newline, lose the carriage return and are dropped when blank, but
  // keep their own spaces. The asterisks mark the second word as accented.
  const auto block = title_block(style("One *two* three", " a \r\n\n b"), {}, 1000, 500);
  EXPECT_EQ(block.words[1].accent, 1);
  EXPECT_EQ(block.subtitle_lines, (std::vector<std::string>{" a ", " b"}));
  EXPECT_EQ(block.words[2].opacity, 1);  // no entrance running
  EXPECT_FLOAT_EQ(block.padding, 18);
  EXPECT_FLOAT_EQ(block.max_width, 880);
}

// The position is the anchor of the text, not of its image: (0.5, 0.4) is (500, 200). Left and
// right alignment shift the image by its 18 px padding, so that the text itself touches the
// anchor; centring needs no shift.
TEST(ItemLayers, TitleAlignmentColoursAndKey) {
  auto s = style("Title");
  s.position01 = {0.5, 0.4};
  struct Case {
    const char* align;
    std::uint8_t code;
    double left;  // of a 200 x 80 image in a 1000 x 500 frame, padding 0.6 x 30
  };
  // Alignment names are case-sensitive, and one that is not recognised, such as "Right", falls
  // back to left.
  for (const Case& c : {Case{"left", 0, 500 - 18}, Case{"center", 1, 400}, Case{"centre", 1, 400},
                        Case{"right", 2, 500 - 200 + 18}, Case{"Right", 0, 500 - 18}}) {
    SCOPED_TRACE(c.align);
    s.align = c.align;
    EXPECT_EQ(title_block(s, {}, 1000, 500).align, c.code);
    EXPECT_EQ(title_rect(s, 200, 80, 1000, 500), (vl::Rect{c.left, 200 - 40, 200, 80}));
  }
  // A colour that cannot be parsed becomes opaque white, without disturbing the accent colour
  // beside it.
  s.color = "nope";
  s.accent_color = "#00ff00";
  const auto block = title_block(s, {}, 1000, 500);
  EXPECT_EQ(block.color, (vl_render::text::Rgba{1, 1, 1, 1}));
  EXPECT_EQ(block.accent_color, (vl_render::text::Rgba{0, 1, 0, 1}));

  // The key changes with what the picture shows, in steps of 1/24 of opacity.
  const auto key = [&](const vl_project::TextStyle& st, float p) {
    // The style goes in next to the block because the position is read from it.
    return title_key(st, title_block(st, words_at(p), 1000, 500), 1000, 500);
  };
  // With the 0.45 window, the word's opacity at 0.2 is about 0.83, or 19.9 steps, and 0.2001
  // barely moves it. At 0.3 it is about 0.96, or 23.1 steps, so a new picture is due.
  EXPECT_EQ(key(s, 0.2f), key(s, 0.2001f));
  EXPECT_NE(key(s, 0.2f), key(s, 0.3f));
  auto moved = s;
  moved.position01.x = 0.6;
  EXPECT_NE(key(s, 1), key(moved, 1));
  // The frame's height counts too, since it sets the text size: 30 px at 500 against 36 px at 600.
  EXPECT_NE(title_key(s, title_block(s, {}, 1000, 500), 1000, 500), title_key(s, title_block(s, {}, 1000, 600), 1000, 600));
}

// A "full" picture covers the frame and crops through uv; the other placements fit the whole
// picture inside a box and leave uv alone. The frame's aspect is 2, so a picture of aspect 4 shows
// the middle half of its width and a square one the middle half of its height. Aspect 0, an
// unknown shape, gives the uncropped picture.
TEST(ItemLayers, PlacementsFitTheirBoxesAndFullCovers) {
  const std::uint32_t W = 1000, H = 500;
  struct Case {
    std::optional<std::string> placement;
    double aspect;
    vl::Rect dst;
    vl::Rect uv = {0, 0, 1, 1};
  };
  const double m = 0.04 * H;
  const double pw = 0.32 * H * 1.0, ph = 0.32 * H;  // a square picture in the 320 x 160 box
  // The centred box is 0.7 of the frame, 700 x 350, and also serves missing or unknown placements.
  // Anything that starts with "pip-" is a corner picture, and the bottom-right corner is used when
  // the corner is not named.
  const Case cases[] = {
      {"full", 4, {0, 0, W, H}, {(1 - 0.5) / 2, 0, 0.5, 1}},
      {"full", 1, {0, 0, W, H}, {0, 0.25, 1, 0.5}},
      {"full", 0, {0, 0, W, H}},
      {std::nullopt, 1, {500 - 175, 75, 350, 350}},
      {"center", 4, {150, 250 - 700 / 8.0, 700, 175}},
      {"anything", 1, {500 - 175, 75, 350, 350}},
      {"custom", 1, {100 + 25, 50, 50, 50}},  // rect01 (0.1, 0.1, 0.1, 0.1): a 100 x 50 box
      {"pip-br", 1, {W - m - pw, H - m - ph, pw, ph}},
      {"pip-bl", 1, {m, H - m - ph, pw, ph}},
      {"pip-tr", 1, {W - m - pw, m, pw, ph}},
      {"pip-tl", 1, {m, m, pw, ph}},
      {"pip-", 1, {W - m - pw, H - m - ph, pw, ph}},
      {"pi", 1, {500 - 175, 75, 350, 350}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.placement.value_or("(none)") + " aspect " + std::to_string(c.aspect));
    const auto fit = overlay_fit(c.placement, vl_project::Rect{0.1, 0.1, 0.1, 0.1}, c.aspect, W, H);
    EXPECT_EQ(fit.full, c.placement == "full");
    EXPECT_NEAR(fit.dst.x, c.dst.x, 1e-9);
    EXPECT_NEAR(fit.dst.y, c.dst.y, 1e-9);
    EXPECT_NEAR(fit.dst.width, c.dst.width, 1e-9);
    EXPECT_NEAR(fit.dst.height, c.dst.height, 1e-9);
    EXPECT_EQ(fit.uv, c.uv);
  }
  // A custom placement without a rectangle is treated as centred.
  EXPECT_EQ(overlay_fit("custom", std::nullopt, 1, W, H).dst, overlay_fit("center", std::nullopt, 1, W, H).dst);
}

// Returns void because ASSERT_TRUE needs that; a failed assertion leaves only this helper, not the
// calling test.
void write_png(const std::filesystem::path& p, std::uint32_t w, std::uint32_t h) {
  auto png = vl_image::encode_png(vl::RgbaImage{w, h, std::vector<std::uint8_t>(w * h * 4, 200)}, vl_image::kFastPng);
  ASSERT_TRUE(png);
  std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(png->data()), std::streamsize(png->size()));
}

TEST(ItemLayers, OverlaysAndTitlesDrawWithTheirLookAndRecordWhereTheyWent) {
  const auto folder = testing::scratch_dir("item-layers");
  write_png(folder / "pic.png", 200, 100);
  ItemSources items;
  const auto item = [&](const char* id, const char* path, vl_project::MediaKind kind) {
    vl_project::MediaItem m;
    m.id = id;
    m.path = path;
    m.kind = kind;
    items.media[id] = m;
  };
  item("pic", "pic.png", vl_project::MediaKind::Image);
  item("broken", "missing.png", vl_project::MediaKind::Image);
  // The path is a readable picture, so only the media kind can keep this item from being drawn.
  item("sound", "pic.png", vl_project::MediaKind::Audio);

  auto round = clip("round", 0, 1000);
  round.media = "pic";
  round.corner_ratio = 0.8;
  round.shadow = 2;
  auto square = clip("square", 0, 1000);
  square.media = "pic";
  square.placement = "full";
  square.corner_ratio = 0.3;
  square.shadow = 1;
  auto broken = clip("broken", 0, 1000);
  broken.media = "broken";
  auto sound = clip("sound", 0, 1000);
  sound.media = "sound";
  auto unknown = clip("unknown", 0, 1000);
  unknown.media = "nowhere";
  auto title = clip("title", 0, 1000);
  title.text = style("Hello *there*");
  ClipLook half;
  half.opacity = 0.5f;
  half.blur = 0.5f;
  const std::vector<ActiveClip> clips = {{round, 0, half}, {square, 0, {}}, {broken, 0, {}}, {sound, 0, {}},
                                         {unknown, 0, {}}, {title, 0, {}}};
  const ItemFrame frame{&testing::gpu(), folder, 100, 1000, 500, std::nullopt};
  std::vector<Layer> layers;
  const ItemBoxes boxes = item_layers(items, frame, clips, layers);
  // Three of the six clips draw, in clip order: the missing file, the audio item and the unknown
  // media id add no layer.
  ASSERT_EQ(layers.size(), 3u);

  const auto& o = std::get<Layer::Overlay>(layers[0].kind);
  // The picture's aspect of 2 equals that of the 700 x 350 box, so it fills the box. The radius
  // asked for, 0.8, is more than the shape allows and stops at 350 / 2.
  EXPECT_EQ(o.dst, (vl::Rect{150, 250 - 175, 700, 350}));
  EXPECT_FLOAT_EQ(o.radius, 175);  // half the smaller side
  EXPECT_FLOAT_EQ(o.opacity, 0.5f);
  EXPECT_FLOAT_EQ(o.blur, 0.5f * 0.03f * 500);
  ASSERT_TRUE(o.shadow);
  EXPECT_EQ(*o.shadow, (vl_render::DropShadow{{0, 0, 0, 1}, {0, 6}, 17.5f, 1, 0}));
  const auto& full = std::get<Layer::Overlay>(layers[1].kind);
  // The clip asks for corners and a shadow, but a full-frame picture gets neither.
  EXPECT_EQ(full.radius, 0);
  EXPECT_FALSE(full.shadow);
  EXPECT_EQ(full.texture, o.texture);  // one picture per media item

  const auto& t = std::get<Layer::Overlay>(layers[2].kind);
  EXPECT_EQ(t.texture.label(), "title");
  EXPECT_EQ(t.uv, (vl::Rect{0, 0, 1, 1}));
  EXPECT_FALSE(t.shadow);
  // The title's image is larger than its text by the padding, 0.6 of the 30 px size, on each side.
  // The reported box leaves that margin out, unlike the layer's dst.
  const double inset = 0.6 * 30;
  EXPECT_EQ(boxes.at("title"),
            (vl::Rect{t.dst.x + inset, t.dst.y + inset, t.dst.width - 2 * inset, t.dst.height - 2 * inset}));
  EXPECT_EQ(boxes.at("round"), o.dst);
  EXPECT_EQ(boxes.size(), 3u);  // undrawn clips have none
  // The key exists with an empty value, which tells a failed load apart from one not yet tried.
  ASSERT_TRUE(items.images.contains("broken"));
  EXPECT_FALSE(items.images.at("broken"));  // remembered as failed

  // A title at rest is rasterised once; one whose words change again.
  const auto first = items.texts.at("title").texture;
  item_layers(items, frame, {{title, 0, {}}}, layers);
  EXPECT_EQ(items.texts.at("title").texture, first);
  title.text->content = "Changed";
  // The boxes belong to this call's clips alone, although the layers vector still holds those of
  // earlier calls.
  EXPECT_EQ(item_layers(items, frame, {{title, 0, {}}}, layers).size(), 1u);
  EXPECT_NE(items.texts.at("title").texture, first);

  round.corner_ratio = -1;
  // item_layers appends, so without this layers[0] would still be the overlay from the first call.
  // A negative corner ratio gives square corners.
  layers.clear();
  item_layers(items, frame, {{round, 0, {}}}, layers);
  EXPECT_EQ(std::get<Layer::Overlay>(layers[0].kind).radius, 0);
}

// The steps of a word entrance are drawn once while the title's look stays, and taken again
// when playback comes over them a second time. Whether a step was laid out ahead, taken again
// or drawn at once, and after the look changes, a frame shows what a title keeping only its last
// picture shows: the text engine's picture for the first of the frames in a row with its key.
TEST(ItemLayers, TitleEntranceStepsAreKeptWhileTheLookStays) {
  const std::uint32_t w = 320, h = 180;
  auto title = clip("title", 0, 1000);
  title.text = style("One *two* three", "and a subtitle");
  title.text->shadow = true;
  title.anim_in = vl_project::ClipAnim{"words", 450};
  // Frames 30 a second over the entrance and past it.
  std::vector<double> times;
  // The last frame is at 533 ms. The entrance lasts 450 ms, so frames 0 to 13 fall inside it and
  // 14 to 16 show the title at rest.
  for (int i = 0; i <= 16; ++i) times.push_back(i * 1000.0 / 30);
  // Draws the frames in order into one ItemSources, one layer per frame, so layer i belongs to
  // times[i].
  const auto play = [&](ItemSources& items, const vl_project::Clip& c) {
    std::vector<Layer> layers;
    for (const double t : times) {
      const ItemFrame frame{&testing::gpu(), testing::scratch_dir("title-steps"), t, w, h, std::nullopt};
      item_layers(items, frame, {{c, 0, vl_engine::tracks::clip_look_at(c, 0, t)}}, layers);
    }
    return layers;
  };
  auto compositor = vl_render::Compositor::create(testing::gpu());
  ASSERT_TRUE(compositor);
  // Draws one layer over a plain colour, so that differences in transparency also reach the
  // pixels. Failures use EXPECT, as ASSERT cannot be used in a lambda that returns a value.
  const auto pixels = [&](const Layer& layer) {
    vl_render::Frame f;
    f.width = w;
    f.height = h;
    f.background.kind = vl_render::FrameBackground::Solid{{0.1f, 0.2f, 0.3f, 1}};
    f.layers = {layer};
    EXPECT_TRUE(compositor->render(f));
    return compositor->read_pixels().value_or(std::vector<std::uint8_t>{});
  };
  const auto texture = [](const Layer& l) { return std::get<Layer::Overlay>(l.kind).texture; };
  // Layer `drawn` with the picture the text engine draws for `c` at `t` in its place.
  const auto drawn_alone = [&](Layer drawn, const vl_project::Clip& c, double t) {
    auto& o = std::get<Layer::Overlay>(drawn.kind);
    const auto image =
        vl_render::text::render_text_block(title_block(*c.text, vl_engine::tracks::clip_look_at(c, 0, t), w, h));
    EXPECT_TRUE(image);
    if (!image) return drawn;
    o.texture = *testing::gpu().upload_rgba(image->width, image->height, image->rgba, "title");
    const auto ink = vl_render::text::visible_ink(*image);
    o.visible = ink.part;
    o.visible_rows = ink.rows;
    return drawn;
  };
  const auto expect_drawn_alone = [&](const std::vector<Layer>& layers, const vl_project::Clip& c) {
    ASSERT_EQ(layers.size(), times.size());
    const auto key = [&](double t) {
      return title_key(*c.text, title_block(*c.text, vl_engine::tracks::clip_look_at(c, 0, t), w, h), w, h);
    };
    std::size_t first = 0;
    for (std::size_t i = 0; i < layers.size(); ++i) {
      SCOPED_TRACE(times[i]);
      // Frames with equal keys may differ slightly in opacity, and the kept picture is that of the
      // first of them. Comparing with the picture for times[i] itself would fail on such
      // differences, as the pixels must match exactly.
      if (key(times[i]) != key(times[first])) first = i;
      EXPECT_EQ(pixels(layers[i]), pixels(drawn_alone(layers[i], c, times[first])));
    }
  };

  ItemSources items;
  const std::vector<Layer> first = play(items, title);
  const std::vector<Layer> again = play(items, title);
  expect_drawn_alone(first, title);
  ASSERT_EQ(again.size(), first.size());
  // The second pass must return the very same textures, not merely equal pictures.
  for (std::size_t i = 0; i < first.size(); ++i) {
    SCOPED_TRACE(times[i]);
    EXPECT_EQ(texture(again[i]), texture(first[i]));
  }
  // Guards the loop above: it would also pass if one texture served the whole entrance.
  EXPECT_NE(texture(first[1]), texture(first[0]));

  // The same ItemSources stays in use and the changes add up, so a picture kept from the earlier
  // look would show up as a pixel difference.
  for (const char* change : {"colour", "text"}) {
    SCOPED_TRACE(change);
    if (change == std::string_view("colour")) {
      title.text->color = "#ff4000";
    } else {
      title.text->content = "One *two* four";
    }
    expect_drawn_alone(play(items, title), title);
  }
}

}  // namespace
}  // namespace vl_session::tracks
