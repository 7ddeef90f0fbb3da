/* A stand-in for the audio-concurrency library: it refuses when MELODECK_STANDIN_REFUSE
 * is set, names the notification message MELODECK_STANDIN_MESSAGE (a number, default 0)
 * and logs each call with its arguments to the file MELODECK_STANDIN_LOG. Built once
 * whole and once without gTSFinishRelease (STANDIN_NO_FINISH). */
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <uchar.h>

static void Log(const char* line, const char16_t* a, const char16_t* b) {
    const char* path = getenv("MELODECK_STANDIN_LOG");
    if (!path) return;
    FILE* f = fopen(path, "a");
    if (!f) return;
    fputs(line, f);
    for (const char16_t* t = a; t && *t; ++t) fputc((char)*t, f);
    if (b) fputc('|', f);
    for (const char16_t* t = b; t && *t; ++t) fputc((char)*t, f);
    fputc('\n', f);
    fclose(f);
}

int32_t gTSIsHigherPriorityAPExist(const char16_t* workerClass, const char16_t* title,
                                   int32_t count) {
    Log(count == 1 ? "ask " : "ask(bad count) ", workerClass, title);
    return getenv("MELODECK_STANDIN_REFUSE") != NULL;
}

uint32_t gTSGetNotifyMessage(void) {
    Log("notify", NULL, NULL);
    const char* id = getenv("MELODECK_STANDIN_MESSAGE");
    return id ? (uint32_t)strtoul(id, NULL, 0) : 0;
}

#ifndef STANDIN_NO_FINISH
void gTSFinishRelease(void) {
    Log("finish", NULL, NULL);
}
#endif
