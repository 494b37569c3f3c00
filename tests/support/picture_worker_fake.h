// A worker apart for the tests (platform/picture_worker.h, linked in place of
// the backend's none): work posted to it is searched at once, in a folder of its
// own as the browser's worker lays the files out, and its answer is handed
// over only once the test lets it, so a test decides when the answer comes.
#pragma once

// Lets the answer of the work posted last (and any posted later) come.
void release_fake_answers();
// Holds answers back again.
void hold_fake_answers();
// How many pieces of work were posted, all told.
int fake_posts();
