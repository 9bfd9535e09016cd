// step_times INGD OUTGD: does talvexf's work on one unit (read, the 41 steps,
// write) and prints, for the read, each step and the write, the processor
// time it took and the records in use (curNodePos) after it, one
// "name seconds records" line each. run_bench.sh compiles it against a
// build's libraries to show where talvexf's time goes.

#include <gd/filters/chain.h>

#include <cstdio>
#include <ctime>

// talvexf's writer, which releases the graph as it writes it; a base build
// from before it had one leaves this null, and the graph is written as that
// build's talvexf wrote it.
[[gnu::weak]] gd_success gd_graph_write_binary_file_and_release(const char *filename, gd_graph *g);

namespace {

double processor_seconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

void report(const char *name, double start, const gd_graph &g)
{
    std::printf("%s %.6f %u\n", name, processor_seconds() - start, g.curNodePos);
}

}  // namespace

int main(int argc, char **argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s INGD OUTGD\n", argv[0]);
        return 2;
    }
    double start = processor_seconds();
    gd_graph g = gd_graph_read_binary_file(argv[1]);
    if (g.curStringPos == 0) return 1;
    report("read", start, g);
    for (const filter_step &step : talvex_chain()) {
        start = processor_seconds();
        if (step.run(&g) == 0) return 1;
        report(step.name, start, g);
    }
    start = processor_seconds();
    const gd_graph written = g;
    if (gd_graph_write_binary_file_and_release) {
        if (!gd_graph_write_binary_file_and_release(argv[2], &g)) return 1;
    } else {
        if (!gd_graph_write_binary_file(argv[2], g)) return 1;
        deallocate_gd_graph(g);
    }
    report("write", start, written);
    return 0;
}
