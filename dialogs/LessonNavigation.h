#pragma once

/*
================================================================================
LessonNavigation

What the lesson box asks of the running tutorial, which sits above the
dialogs and implements it: go on to the next lesson, and note when the skip
question opens and closes (lessons with computer players pause them while
it is open). The tutorial also tells whether a pause stopped the music, so
that Continue can start it again.

  lessonBox->setNavigation(&tutorial);
================================================================================
*/
class LessonNavigation {
public:
    virtual ~LessonNavigation() = default;

    // Ends the current lesson and starts the next one.
    virtual void nextLesson() = 0;
    virtual void onSkipDialogOpened() = 0;
    virtual void onSkipDialogClosed() = 0;
    // A pause stopped every sound; the next point that resumes plays the
    // current music again and clears the flag.
    virtual bool isMusicStopped() const = 0;
    virtual void clearMusicStopped() = 0;
};
