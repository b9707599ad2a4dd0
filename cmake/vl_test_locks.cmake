# The test suites that share the machine's display server and cores the least well: each drives
# a real display with the program, a recording or an on-screen export, whose ffmpeg, Xvfb and
# window manager run beside it. Two of them at once starve one another on a two-core machine
# (a screen or a grab held up by the other's encoder), which no user sees with one program on
# one display. They hold the "desktop" lock, so CTest runs one of them at a time and the
# lighter suites beside it. Read by vl_test_suites_add.cmake as ctest lists each program's
# suites; a change here lists them again, and a name here that no program has fails as a test.
set(VL_DESKTOP_SUITES
    # Recordings and exports on a display
    vorelle.Desks/ExportAtRest
    vorelle.ExportOnScreen
    vorelle.LiveRecording
    vorelle.RecordingRoad
    vorelle.ManagedRecordingRoad
    vorelle.LostDisplayRoad
    vl_session.RecordedProject
    vl_export.RecordedSyncExport
    vl_capture.DisplayRecorder
    vl_capture.DisplaySession
    vl_capture.FullDisk
    vl_capture.KilledRecording
    vl_capture.FrozenDisk
    # The program started on a display of its own and driven as a person does
    vorelle.DisplayLoss
    vorelle.RecordingLoss
    vorelle.RecordingOnScreen
    vorelle.WindowCloseOnScreen
    vorelle.QuitKeysOnScreen
    vorelle.AgentLeaveOnScreen
    vorelle.StartBarOnScreen
    vorelle.LeaveQuestionOnScreen
    vorelle.FrozenDiskOnScreen
    vorelle.SidebarUnderTopBarOnScreen
    vorelle.SidebarTabsOnScreen
    vorelle.AgentPanelOnScreen
    vorelle.AudioScreens
    vorelle.LookScreens
    vorelle.NarrationScreens
    vorelle.PhotoPanelScreens
    # The preview played on a display of its own, its picture and sound grabbed: it measures
    # against the pace its own run had, so the lighter suites may run beside it
    vorelle.PreviewSync)

# The suites that run with nothing else at all. The sync tests each make a whole recording whose
# grabber, sound server and click player run ahead of ordinary work (real-time turns); anything
# beside them takes those turns, which no user's machine sees with its one recording at a time:
# the quiet one wants a quiet machine, the busy one the load it makes itself on every core.
# The continuous tone keeps every core busy for a minute, the load it is about; beside other
# suites it would be theirs as well.
set(VL_SERIAL_SUITES
    vl_capture.RecordingSync
    vl_capture.ContinuousTone)
