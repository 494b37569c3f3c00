// wimbo-lab: the headless twin of the game. It links the same rules, enemy,
// sounds and drawing as the game and shows them without a window.
#include <cerrno>
#include <cinttypes>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <system_error>
#include "alloc_counter.h"
#include "app/command_line.h"
#include "app/standard_output.h"
#include "lab/lab_match.h"
#include "lab/lab_output.h"
#include "lab/lab_soak.h"
#include "lab/soak_options.h"
#include "platform/picture_files.h"
#include "render/bmp_writer.h"
#include "render/scenery.h"
#include "render/stage_backdrop.h"
#include "render/screen.h"
#include "sound/sound.h"

// Only the help command prints this. The soak's monitor sizes and its last starting stage are
// typed out here, while the code takes them from soak_monitors and soak_last_start_stage, so a
// change there has to be repeated in this text.
static const char* const usage_text =
    "usage: wimbo-lab COMMAND [OPTIONS]\n"
    "\n"
    "  sim --monitor WxH --stage N [--seed C] [--rng R] [--steps K] [--turns FILE]\n"
    "      [--continue] [--summary]\n"
    "      Plays a match between a scripted player and the enemy, as the game\n"
    "      would on a W x H monitor starting at stage N, and prints one line per\n"
    "      step:\n"
    "        i state stage score steps px py ph pt ex ey eh enemy_has_turned\n"
    "        opening_side rng_state\n"
    "      (p the player's goat, e the enemy's; h heading 0 Right 1 Down 2 Left\n"
    "      3 Up, t pending turn or -1; state 0 Ready 1 Running 2 Paused 3 Won\n"
    "      4 Lost 5 Drawn).\n"
    "      --monitor WxH W 1 to 23342, H 1 to 23071: on a larger monitor the\n"
    "                   game's window would be more than 16384 pixels a side\n"
    "      --stage N    1 to 12101\n"
    "      --seed C     mix C (0..4294967295) into the generator, as the game does\n"
    "                   with its clock at start-up\n"
    "      --rng R      set the generator state to R (1..4294967295) after the\n"
    "                   first stage reset\n"
    "      --steps K    play at most K steps (default 2000)\n"
    "      --turns FILE the player's turns: lines \"STEP HEADING\", HEADING 0-3 or\n"
    "                   Right/Down/Left/Up, queued before that step; blank lines\n"
    "                   and lines starting with # are ignored. A line is at most\n"
    "                   254 bytes and a file at most 16777216 lines; a NUL byte\n"
    "                   or a read error refuses the file\n"
    "      --continue   go on through won, lost and drawn stages as Enter would\n"
    "      --summary    print only the last line, the steps per CPU second and\n"
    "                   how many times faster than the game's real time that is\n"
    "\n"
    "  shot --monitor WxH --stage N [--steps K] [--turns FILE] [--seed C] [--rng R]\n"
    "       [--continue] [--images DIR] [--ready | --pause] --out FILE.bmp\n"
    "      Plays the same match as sim with the same options, then draws the\n"
    "      game's window as it would look after the last step into FILE.bmp.\n"
    "      The picture goes to a new file beside FILE.bmp that replaces it once\n"
    "      it is complete: a failed write leaves the old file as it was.\n"
    "      --images DIR  use the stage pictures of the folder DIR, as the game\n"
    "                    does with the images folder beside it\n"
    "      --ready       draw the starting stage before Enter starts it\n"
    "      --pause       pause the match after the last step, as P would\n"
    "\n"
    "  soak (--minutes M | --seconds N | --matches K) [--seed S]\n"
    "      Plays matches back to back until the time is up (or K matches have\n"
    "      been played): random monitors from 640x400 (the 600 x 280 arena) to\n"
    "      3840x2160, random starting stages 1 to 60, random player turns, on\n"
    "      through won, lost and drawn stages. After every step it checks that\n"
    "      the grid holds exactly the trail cells the goats marked since the\n"
    "      stage's reset, that a running match keeps both goats in the arena,\n"
    "      that the score is the stage's start score plus the steps survived,\n"
    "      that the generator's state is not 0 and that nothing was allocated\n"
    "      on the heap since start-up. The window's layout is painted as the\n"
    "      game paints it, only what changed, after every one to six steps;\n"
    "      every sixteenth paint must equal a whole paint pixel for pixel.\n"
    "      Prints the steps run, the matches played and the stages they played\n"
    "      to an end (won, lost, drawn), the invariants checked and the paints.\n"
    "      The first broken invariant ends the soak\n"
    "      with exit code 3 and the --seed that replays its match.\n"
    "      --minutes M  may be a fraction: 0.5 is 30 seconds; at most 100000\n"
    "      --seconds N  1 to 6000000\n"
    "      --matches K  1 or more; with a time, whichever ends first\n"
    "      --seed S     0 to 18446744073709551615; by default from the clock\n"
    "\n"
    "  sounds DIR\n"
    "      Writes running.wav, win.wav and lose.wav, the game's three sound\n"
    "      effects byte for byte, into the folder DIR (made when missing), each\n"
    "      whole or not at all, as shot writes its picture.\n"
    "\n"
    "  --help\n"
    "      This text.\n"
    "  --version\n"
    "      The version of the game the lab was built with.\n"
    "\n"
    "Each option is given at most once. A file named for output that is a device\n"
    "or a pipe (/dev/stdout) is written in place.\n"
    "\n"
    "Exit codes: 0 done, 1 a file or standard output could not be written or\n"
    "memory ran out, 2 bad options or input, 3 the soak found a broken invariant.\n";

// After the line that says what was wrong: where to read more, not the whole help.
static int usage_error(void) {
    fputs("wimbo-lab: 'wimbo-lab --help' lists the commands and their options\n", stderr);
    // Handing back the exit code lets a caller write return usage_error(); by then the line naming
    // the mistake must already be on stderr.
    return 2;
}

// Seconds with their fraction: 2 s and 500000000 ns give 2.5. Where the clock starts counting does
// not matter, since run_sim uses only the difference of two readings.
static double cpu_seconds(void) {
    timespec t;
    // WebAssembly has no CPU clock: there the process's wall time stands in,
    // which is the same for a process that has a core to itself.
    if (clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t) != 0) clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

// A trace or summary that could not be written ends the match at once: the
// failure is told when standard output is finished.
static int run_sim(int argc, char** argv, OutputCheck* out) {
    SimOptions o;
    // Options start at argv[2], after the program's name and the command. The false is what sets
    // sim apart here; run_shot passes true to the same parser.
    if (!parse_sim_options(argc, argv, 2, false, &o, stderr)) return usage_error();
    LabMatch lab;
    // Two exit codes come out of one failure: 1 when memory ran out, 2 for anything else, which
    // counts as bad input. lab has no initial value, so start_lab_match has to set short_of_memory
    // before it returns false.
    if (!start_lab_match(o, nullptr, &lab, stderr)) return lab.short_of_memory ? 1 : usage_error();
    double start = cpu_seconds();
    // With --summary the stream is null, so no step lines are written and the time measured below
    // is that of the match rather than of printing.
    uint32_t played = play_lab_match(o, nullptr, &lab, o.summary ? nullptr : stdout);
    // Asked before the summary is printed, so that nothing more is sent to an output that has
    // already failed.
    const bool traced = output_still_good(out);
    double cpu = cpu_seconds() - start;
    if (o.summary && traced) {
        // Steps are numbered from 0, so after 2000 steps the last line carries 1999. With no step
        // played there is no last line, and played - 1 would wrap round to 4294967295.
        if (played > 0) print_step_line(stdout, played - 1, lab.match);
        // 2000 steps in 0.01 CPU seconds print as 200000 per second; if they cover 100 seconds of
        // game time, that is 10000.0 times real time. A run too short for the clock to register
        // prints 0 instead of dividing by zero.
        printf("steps per CPU second: %.0f (%.1f times real time)\n", cpu > 0 ? played / cpu : 0.0,
               cpu > 0 ? lab.game_seconds / cpu : 0.0);
    }
    end_lab_match(&lab);
    // 0 even when the trace broke off: main finishes standard output afterwards and turns the 0
    // into a 1.
    return 0;
}

static int cannot_write(const char* path, const char* reason) {
    fprintf(stderr, "wimbo-lab: cannot write %s: %s\n", path, reason);
    return 1;
}

// Plays the match and writes its picture; the output file is made before the
// match is played, so that an unwritable place is told at once.
static int play_and_draw(const SimOptions& o, Scenery* scenery, ScreenBuffer* screen) {
    LabMatch lab;
    if (!start_lab_match(o, scenery, &lab, stderr)) return lab.short_of_memory ? 1 : usage_error();
    char reason[256];
    LabOutput out;
    // On failure the match is skipped and the reason given here goes straight to the message at
    // the end; end_lab_output is called only after a begin that succeeded.
    bool written = begin_lab_output(&out, o.out_path, reason, sizeof reason);
    if (written) {
        play_lab_match(o, scenery, &lab, nullptr);
        // Only a running match is paused. One that the last step left won, lost or drawn, or that
        // was never started, is drawn in the state it has.
        if (o.pause && lab.match.state == Running) pause_match(lab.match, nullptr);
        compose_screen(lab.arena, lab.match, *scenery, screen);
        // Library calls never set errno back to 0, so a value left from playing the match could
        // pass for the cause of a failed write. Starting from 0 also tells a failure with no
        // system error behind it from one that has a code.
        errno = 0;
        written = write_bmp_file(lab_output_path(out), screen->pixels, screen->width, screen->height);
        if (!written) c_library_reason(errno, "the picture is too large for a BMP file", reason, sizeof reason);
        // Called whether the picture was written or not, with that result passed in. Its own
        // result replaces written, so a failure while finishing the file also counts as a failed
        // shot.
        written = end_lab_output(&out, written, reason, sizeof reason);
    }
    end_lab_match(&lab);
    return written ? 0 : cannot_write(o.out_path, reason);
}

// Owns the arena image, the screen buffer and the stage pictures; play_and_draw only borrows them.
// The options and the folder are checked before anything is allocated, which is why those early
// returns have nothing to release.
static int run_shot(int argc, char** argv) {
    SimOptions o;
    if (!parse_sim_options(argc, argv, 2, true, &o, stderr)) return usage_error();
    if (o.images_path && !is_folder(o.images_path)) {
        fprintf(stderr, "wimbo-lab: --images %s names no folder; it wants a folder of stage pictures\n",
                o.images_path);
        return usage_error();
    }
    // Both structs start zeroed because the failure path below releases them even when neither was
    // filled.
    Scenery scenery = {};
    ScreenBuffer screen = {};
    // The arena is sized by start_lab_match; the images need its size first.
    Arena sizing = {};
    bool ready = size_arena(&sizing, o.monitor_width, o.monitor_height);
    if (ready) {
        scenery.image.pixels = static_cast<uint32_t*>(calloc(arena_cells(sizing), sizeof(uint32_t)));
        // The screen buffer is tried only once the image has its memory, and ready ends up true
        // only when both exist.
        ready = scenery.image.pixels && create_screen_buffer(&screen, sizing);
        // Only the arena's measurements were wanted, so it goes back at once, whether or not the
        // pictures got their memory.
        free_arena(&sizing);
    }
    if (!ready) {
        fprintf(stderr, "wimbo-lab: not enough memory for the pictures of a %dx%d monitor\n", o.monitor_width,
                o.monitor_height);
        free(scenery.image.pixels);
        free_screen_buffer(&screen);
        return 1;
    }
    if (o.images_path) scan_stage_pictures(&scenery, o.images_path);
    // The code is kept rather than returned directly, so that the pictures and both buffers are
    // released after a failed shot too.
    const int code = play_and_draw(o, &scenery, &screen);
    release_stage_pictures(&scenery);
    free(scenery.image.pixels);
    free_screen_buffer(&screen);
    return code;
}

// The monotonic clock does not jump when the system's time is set, so a soak's time limit holds
// through such a change. Only differences between readings mean anything.
static double wall_seconds(void) {
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

// The order matters: take all memory, print the first line, arm the heap watch, then play.
// Anything allocated between arming and the last step would be reported as a broken invariant.
static int run_soak(int argc, char** argv, OutputCheck* out) {
    SoakOptions o;
    if (!parse_soak_options(argc, argv, 2, &o, stderr)) return usage_error();
    const double seconds = o.seconds;
    uint64_t seed = o.seed;
    if (!o.has_seed) {
        timespec t;
        clock_gettime(CLOCK_REALTIME, &t);
        // Nanoseconds since the clock's epoch: 1 s and 5 ns give 1000000005. The seconds are
        // widened to 64 bits before multiplying, and the seed is printed below so that the run can
        // be repeated.
        seed = static_cast<uint64_t>(t.tv_sec) * 1000000000u + static_cast<uint64_t>(t.tv_nsec);
    }
    if (!heap_allocations_are_counted()) {
        fprintf(stderr, "wimbo-lab: this build cannot count heap allocations; the soak would prove nothing\n");
        return 3;
    }
    // Static storage keeps the whole struct, with its arenas and match, off the stack.
    static Soak soak;
    if (!start_soak(&soak, seed, o.matches)) {
        fprintf(stderr, "wimbo-lab: not enough memory for the soak's arenas\n");
        return 1;
    }
    // Printed and flushed before the watch starts: stdout takes its buffer now.
    printf("soak: seed %" PRIu64 ", monitors %dx%d to %dx%d, starting stages 1 to %d\n", seed, soak_monitors[0][0],
           soak_monitors[0][1], soak_monitors[soak_monitor_count - 1][0], soak_monitors[soak_monitor_count - 1][1],
           soak_last_start_stage);
    // The flush also pushes the line out now, so a closed or full output shows up in the check
    // that follows and not after the whole run.
    fflush(stdout);
    // Minutes of matches whose report cannot be read would prove nothing.
    if (!output_still_good(out)) {
        end_soak(&soak);
        return 1;
    }
    arm_heap_watch(&soak, &heap_allocation_count());
    const double start = wall_seconds();
    double elapsed = 0;
    SoakFault fault = NoFault;
    bool finished = false;
    // The clock is read only between batches of 256 steps, so a timed soak runs slightly over: if
    // a batch ends just before the limit, another full one is played. With seconds at 0 only the
    // match limit or a fault ends the loop.
    while (fault == NoFault && !finished && (seconds == 0 || elapsed < seconds)) {
        fault = run_soak_steps(&soak, 256, &finished);
        elapsed = wall_seconds() - start;
    }
    const SoakTotals& t = soak.totals;
    // 30 seconds make 0.5 minutes, so 100 matches are reported as 200 per minute. The 1.0 stands
    // in when no time was measured and avoids a division by zero.
    const double minutes = elapsed > 0 ? elapsed / 60.0 : 1.0;
    // A match goes on through every won, lost and drawn stage: its stages are counted apart.
    printf("soak: %" PRIu64 " steps, %" PRIu64 " matches, %" PRIu64 " stages played to an end (%" PRIu64
           " won, %" PRIu64 " lost, %" PRIu64 " drawn), %" PRIu64 " invariants checked in %.1f s\n",
           t.steps, t.matches, t.won + t.lost + t.drawn, t.won, t.lost, t.drawn, t.checks, elapsed);
    printf("soak: %.0f steps, %.1f matches and %.0f invariant checks per minute\n",
           static_cast<double>(t.steps) / minutes, static_cast<double>(t.matches) / minutes,
           static_cast<double>(t.checks) / minutes);
    printf("soak: %" PRIu64 " partial paints, %" PRIu64 " of them compared with a whole paint\n", t.paints,
           t.screen_checks);
    int code = 0;
    if (fault != NoFault) {
        // Read before end_soak. The seed printed is the failing match's own, not the one the run
        // began with: given as --seed, it makes that match the first, so --matches 1 is enough to
        // reach the fault again.
        const SoakFailure& f = soak.failure;
        fprintf(stderr,
                "soak: broken invariant: %s\n"
                "soak: match %" PRIu64 " (monitor %dx%d, stage %d), step %" PRIu32 "\n"
                "soak: replay it with: wimbo-lab soak --seed %" PRIu64 " --matches 1\n",
                soak_fault_text(fault), f.match_number, f.monitor_width, f.monitor_height, f.stage, f.step,
                f.match_seed);
        code = 3;
    }
    end_soak(&soak);
    return code;
}

static int run_sounds(int argc, char** argv) {
    // Exactly one argument after the command. "sounds a b" has an argc of 4 and is told that 2
    // were given.
    if (argc != 3) {
        fprintf(stderr, "wimbo-lab: sounds takes one folder, the place for running.wav, win.wav and lose.wav "
                        "(%d given)\n", argc - 2);
        return usage_error();
    }
    // The folder itself is made when missing, its parents never: a mistyped
    // path should fail, not grow a tree of folders.
    // std::filesystem, as POSIX's mkdir and Windows' take different arguments;
    // whatever is already there under the name is left to the writes to refuse.
    std::error_code error;
    // Passing an error_code makes failures come back in it instead of as exceptions. A folder that
    // already exists is not an error.
    std::filesystem::create_directory(argv[2], error);
    std::error_code ignored;
    if (error && !std::filesystem::exists(argv[2], ignored)) {
        fprintf(stderr, "wimbo-lab: cannot make the folder %s: %s\n", argv[2], error.message().c_str());
        return 1;
    }
    static SoundBank bank;
    synthesize_sound_bank(&bank);
    const struct { const char* name; SoundKind kind; } files[] = {
        { "running.wav", RunningLoop }, { "win.wav", WinJingle }, { "lose.wav", LoseJingle },
    };
    // The first file that fails ends the command; those written before it stay in the folder.
    for (const auto& f : files) {
        char path[PATH_MAX];
        // snprintf returns the length the whole path needs without its closing NUL, so a result
        // equal to the buffer's size already means the path was cut short.
        if (snprintf(path, sizeof path, "%s/%s", argv[2], f.name) >= static_cast<int>(sizeof path))
            return cannot_write(argv[2], "the folder's name is too long");
        const WavImage& image = sound_image(bank, f.kind);
        char reason[256];
        // sizeof gives the full length only while bytes is an array inside WavImage; for a pointer
        // it would give the pointer's size.
        if (!write_lab_file(path, image.bytes, sizeof image.bytes, reason, sizeof reason))
            return cannot_write(path, reason);
    }
    return 0;
}

// Shared by the two messages about a missing or unknown command; a command added to run_command
// has to be named here as well.
static const char* const commands_text = "the commands are sim, shot, soak, sounds, --help and --version";

// Returns the process's exit code. Only sim and soak are handed out, because they look at standard
// output's state while they work; for the other commands main's final check is enough.
static int run_command(int argc, char** argv, OutputCheck* out) {
    if (argc < 2) {
        fprintf(stderr, "wimbo-lab: no command given; %s\n", commands_text);
        return usage_error();
    }
    const char* command = argv[1];
    if (strcmp(command, "--help") == 0 || strcmp(command, "help") == 0 || strcmp(command, "-h") == 0) {
        fputs(usage_text, stdout);
        return 0;
    }
    // The game's version: the lab is built with it.
    if (strcmp(command, "--version") == 0) {
        print_version(stdout, "wimbo-lab");
        return 0;
    }
    if (strcmp(command, "sim") == 0) return run_sim(argc, argv, out);
    if (strcmp(command, "shot") == 0) return run_shot(argc, argv);
    if (strcmp(command, "sounds") == 0) return run_sounds(argc, argv);
    if (strcmp(command, "soak") == 0) return run_soak(argc, argv, out);
    fprintf(stderr, "wimbo-lab: unknown command %s; %s\n", command, commands_text);
    return usage_error();
}

int main(int argc, char** argv) {
    OutputCheck out = check_output(stdout);
    int code = run_command(argc, argv, &out);
    // Every command's answer on standard output counts: a lost line is no success.
    if (!finish_standard_output(&out, "wimbo-lab") && code == 0) code = 1;
    return code;
}
