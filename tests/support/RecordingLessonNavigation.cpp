/*
 * Records each lesson-navigation request in calls and keeps the skip question's open flag and the
 * music flag as each request leaves them; both nextLesson and closing the question clear the open
 * flag.
 */
#include "tests/support/RecordingLessonNavigation.h"

void RecordingLessonNavigation::nextLesson() {
    skipDialogOpen = false;
    calls.push_back("nextLesson");
}

void RecordingLessonNavigation::onSkipDialogOpened() {
    skipDialogOpen = true;
    calls.push_back("onSkipDialogOpened");
}

void RecordingLessonNavigation::onSkipDialogClosed() {
    skipDialogOpen = false;
    calls.push_back("onSkipDialogClosed");
}

void RecordingLessonNavigation::clearMusicStopped() {
    musicStopped = false;
    calls.push_back("clearMusicStopped");
}
