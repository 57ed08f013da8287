#pragma once

#include <string>
#include <vector>

#include "dialogs/LessonNavigation.h"

// The running tutorial as the lesson box sees it, recording every request
// as a line of text ("nextLesson", "onSkipDialogOpened", ...) and keeping
// the skip question's open flag and the stopped-music flag as the tutorial
// does: nextLesson and onSkipDialogClosed close the question.
class RecordingLessonNavigation : public LessonNavigation {
public:
    void nextLesson() override;
    void onSkipDialogOpened() override;
    void onSkipDialogClosed() override;
    bool isMusicStopped() const override { return musicStopped; }
    void clearMusicStopped() override;

    std::vector<std::string> calls;
    bool skipDialogOpen = false;
    bool musicStopped = false;
};
