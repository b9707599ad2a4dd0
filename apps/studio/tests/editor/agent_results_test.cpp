// The editor's side of an agent turn with scripted turns: projects landing as they arrive, the
// turn as one undo step, hand edits that stop the agent, the end of a turn without its last
// message, the queue, and the messages that reach the editor's other parts.
#include "support/editor_frames.h"

#include <gtest/gtest.h>

namespace vorelle::editor::testing {
namespace {

namespace ap = agent;
using Ev = vl_agent::AgentEvent;
using ItemKind = ap::ChatItem::Kind;

vl_agent::AgentEvent usage_event(std::uint64_t in, std::uint64_t out, std::uint64_t read, std::uint64_t made,
                                 double cost) {
  return {Ev::Usage{{in, out, read, made, cost}}};
}

constexpr std::string_view kApplied = "Agent edits applied \u00B7 Ctrl+Z undoes them";

// An editor whose agent turns are run by the test: each started turn's sender is kept here.
struct Scripted {
  Opened o;
  std::vector<ap::TurnStart> starts;
  std::unique_ptr<EditorFrames> frames;

  explicit Scripted(const std::string& name) : o(open_fixture(name)) {
    o.panels->agent.launch = [this](ap::TurnStart s) {
      starts.push_back(std::move(s));
      return true;
    };
    o.panels->agent.endpoint = [] { return vl_agent::AgentEndpoint{"http://127.0.0.1:9/agent", "key", "device"}; };
    frames = std::make_unique<EditorFrames>(o);
  }
  void frame() { frames->frame(); }
  // Starts a turn on `request` and returns its sender.
  const vl::Sender<Ev>& start(std::string request) {
    o.panels->agent.queue.push_back(std::move(request));
    frame();
    EXPECT_FALSE(starts.empty());
    return starts.back().sender;
  }
  template <class E>
  void send(E e) {
    starts.back().sender.send(Ev{std::move(e)});
  }
  void send(Ev e) { starts.back().sender.send(std::move(e)); }
  vl_project::Project with_zoom(const std::string& id) {
    vl_project::Project p = o->project().clone();
    vl_project::Zoom z;
    z.id = id;
    z.source_start_ms = 100;
    z.source_end_ms = 900;
    p.scenes.front().zooms.push_back(z);
    return p;
  }
  vl_project::Project with_title(const std::string& text) {
    vl_project::Project p = o->project().clone();
    p.scenes.front().extra.insert("vlTracks", vl_json::Value(vl_json::Array{vl_json::Value(text)}));
    return p;
  }
};

TEST(AgentResults, ChangesLandAsTheyArriveAndTheTurnIsOneUndoStep) {
  Scripted s("agent-step");
  s.o.panels->agent.message = "draft";
  s.start("Zoom in on the click");
  ASSERT_EQ(s.starts.size(), 1u);
  EXPECT_EQ(s.starts[0].request, "Zoom in on the click");
  EXPECT_EQ(s.o.panels->agent.message, "draft");  // the set-aside text comes back
  EXPECT_TRUE(s.o.panels->agent.running());
  const std::size_t undo_before = s.o->document.history.undo_steps().size();

  s.send(Ev::Text{"Adding a zoom."});
  s.send(Ev::ToolStep{"Added a zoom", false});
  s.send(Ev::ProjectEdited{s.with_zoom("z1")});
  s.send(usage_event(10, 20, 30, 40, 0.25));
  s.frame();
  EXPECT_EQ(s.o->project().scenes.front().zooms.size(), 1u);  // on the timeline at once
  EXPECT_EQ(s.o->document.history.undo_steps().size(), undo_before);             // no step yet
  s.send(Ev::ProjectEdited{s.with_zoom("z2")});
  s.send(usage_event(1, 2, 3, 4, 0.5));
  s.send(Ev::Finished{vl_json::Array{vl_json::Value("conversation")}});
  s.frame();
  EXPECT_FALSE(s.o.panels->agent.running());
  EXPECT_EQ(s.o->project().scenes.front().zooms.size(), 2u);
  EXPECT_EQ(s.o->document.history.undo_steps().size(), undo_before + 1);
  EXPECT_EQ(s.o->status->text, kApplied);
  EXPECT_EQ(s.o.panels->agent.answer_history.size(), 1u);
  EXPECT_EQ(s.o.panels->agent.usage, (ap::UsageTotals{11, 22, 33, 44, 0.75}));
  EXPECT_EQ(s.o.panels->agent.conversation, (vl_json::Array{vl_json::Value("conversation")}));
  EXPECT_EQ(s.o.panels->agent.items, (std::vector<ap::ChatItem>{{ItemKind::User, "Zoom in on the click", false},
                                                        {ItemKind::Reply, "Adding a zoom.", false},
                                                        {ItemKind::ToolStep, "Added a zoom", false}}));
  s.o->undo();  // one step takes the whole turn back
  EXPECT_TRUE(s.o->project().scenes.front().zooms.empty());
}

TEST(AgentResults, ChangesOfTheExtensionListsHaveTheirStepToo) {
  // The lists live among the first scene's kept keys, which the comparison counts.
  Scripted s("agent-lists");
  s.start("Add a title");
  s.send(Ev::ProjectEdited{s.with_title("Hello")});
  s.send(Ev::Finished{});
  s.frame();
  EXPECT_EQ(s.o->status->text, kApplied);
  EXPECT_EQ(s.o->document.history.undo_steps().size(), 1u);
}

TEST(AgentResults, AHandEditStopsTheAgentAndKeepsTheEdit) {
  for (const bool title : {false, true}) {
    SCOPED_TRACE(title ? "a title" : "a zoom");
    Scripted s(title ? "agent-hand-title" : "agent-hand-zoom");
    s.start("Edit");
    s.send(Ev::ProjectEdited{s.with_zoom("agent")});
    s.frame();
    // The user edits by hand meanwhile.
    vl_project::Project hand = title ? s.with_title("Mine") : s.with_zoom("mine");
    s.o->project() = std::move(hand);
    s.o->project_changed();
    const vl_project::Project kept = s.o->project().clone();
    s.send(Ev::ProjectEdited{s.with_zoom("later")});
    s.frame();
    EXPECT_TRUE(s.starts.back().stop->load());
    EXPECT_EQ(s.o->project(), kept);
    ASSERT_FALSE(s.o.panels->agent.items.empty());
    EXPECT_EQ(s.o.panels->agent.items.back(),
              (ap::ChatItem{ItemKind::Notice, "Stopped: the project was edited by hand. Your edit is kept.", false}));
    s.send(Ev::ProjectEdited{s.with_zoom("dropped")});
    s.send(Ev::Finished{});
    s.frame();
    EXPECT_EQ(s.o->project(), kept);
    EXPECT_TRUE(s.o->document.history.undo_steps().empty());  // no step of the agent's own
    EXPECT_FALSE(s.o->status && s.o->status->text == kApplied);
  }
}

TEST(AgentResults, ATurnThatEndsWithoutDoneIsCommittedAndSaysSo) {
  Scripted s("agent-closed");
  s.start("Edit");
  s.send(Ev::ProjectEdited{s.with_zoom("z")});
  s.starts.back().sender = {};  // the worker is gone
  s.frame();
  EXPECT_FALSE(s.o.panels->agent.running());
  EXPECT_EQ(s.o.panels->agent.items.back(), (ap::ChatItem{ItemKind::Error, "The agent stopped unexpectedly.", false}));
  EXPECT_EQ(s.o->status->text, kApplied);
  EXPECT_EQ(s.o->document.history.undo_steps().size(), 1u);
  EXPECT_TRUE(s.o.panels->agent.conversation.empty());
}

TEST(AgentResults, AProjectWithoutScenesNeverLands) {
  Scripted s("agent-sceneless");
  s.start("Edit");
  vl_project::Project none = s.o->project().clone();
  none.scenes.clear();
  const vl_project::Project before = s.o->project().clone();
  s.send(Ev::ProjectEdited{std::move(none)});
  s.send(Ev::Finished{});
  s.frame();
  EXPECT_EQ(s.o->project(), before);
  EXPECT_EQ(s.o.panels->agent.items.back(), (ap::ChatItem{ItemKind::Error, "project has no scenes", false}));
  EXPECT_TRUE(s.o->document.history.undo_steps().empty());
}

TEST(AgentResults, AFailedTurnPutsTheQueueBackIntoTheField) {
  Scripted s("agent-queue");
  s.start("First");
  s.o.panels->agent.queue = {"Second", "Third"};
  s.o.panels->agent.message = "  typed  ";
  s.send(Ev::Notice{"Stopped."});
  s.send(Ev::Finished{});
  ::testing::internal::CaptureStderr();
  s.frame();
  // The turn's failure reaches the log too.
  EXPECT_NE(::testing::internal::GetCapturedStderr().find(" warning vorelle::agent: Stopped.\n"), std::string::npos);
  EXPECT_EQ(s.o.panels->agent.message, "typed\n\nSecond\n\nThird");
  EXPECT_TRUE(s.o.panels->agent.queue.empty());
  EXPECT_TRUE(s.o.panels->agent.hold_queue);
  const auto& items = s.o.panels->agent.items;
  ASSERT_GE(items.size(), 2u);
  EXPECT_EQ(items[items.size() - 2], (ap::ChatItem{ItemKind::Error, "Stopped.", false}));  // the turn's notice
  EXPECT_EQ(items.back(), (ap::ChatItem{ItemKind::Notice,
                                        "The queued messages were not sent: they are back in the message field.", false}));
  s.o.panels->agent.queue = {"Held"};
  s.frame();
  EXPECT_EQ(s.starts.size(), 1u);  // held until the panel lets go

  // A turn that succeeds sends the next request by itself.
  s.o.panels->agent.hold_queue = false;
  s.o.panels->agent.queue.clear();
  s.start("Good");
  s.o.panels->agent.queue = {"Next"};
  s.send(Ev::Finished{});
  s.frame();
  s.frame();
  ASSERT_EQ(s.starts.size(), 3u);
  EXPECT_EQ(s.starts.back().request, "Next");
}

TEST(AgentResults, SeekExportAndTranscriptionRequests) {
  Scripted s("agent-requests");
  s.start("Go");
  const double end = s.o->timeline_end();
  s.send(Ev::Seek{end + 5000});
  s.frame();
  EXPECT_EQ(s.o->playhead, end);
  s.send(Ev::Seek{-20});
  s.frame();
  EXPECT_EQ(s.o->playhead, 0);
  {
    std::lock_guard lock(s.o->playback.shared()->mutex);
    EXPECT_EQ(s.o->playback.shared()->position_ms, 0);
    EXPECT_FALSE(s.o->playback.shared()->clock_anchor);
  }
  s.send(Ev::EditorRequest{{vl_agent::EditorRequest::OpenExport{}}});
  s.frame();
  EXPECT_TRUE(s.o.panels->export_state.open);
  s.o.panels->export_state.open = false;

  // A transcription while none runs starts one with the language; a second is dropped.
  jobs::TranscribeJob& job = s.o->panel_memory.get<jobs::TranscribeJob>();
  job.services.fetch_model = [](vl_transcribe::WhisperModel, const vl_transcribe::ByteProgress&,
                                std::stop_token) -> vl::Result<std::filesystem::path, vl_transcribe::Error> {
    return vl::Err(vl_transcribe::Error{"no model here", {}});
  };
  s.o->dirty = true;
  s.send(Ev::EditorRequest{{vl_agent::EditorRequest::Transcribe{"de"}}});
  s.send(Ev::EditorRequest{{vl_agent::EditorRequest::Transcribe{"fr"}}});
  s.frame();
  EXPECT_EQ(job.language, "de");
  EXPECT_FALSE(s.o->dirty);  // saved first, so the job reads what the user sees
  for (int i = 0; i < 3000 && job.running(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    s.frame();
  }
  EXPECT_FALSE(job.running());
}

}  // namespace
}  // namespace vorelle::editor::testing
