// kesh: the viewer. Start-up order: log, display, universe, initial system,
// console reports, lasting lock, view, frame loop.
int main() { return 0; }
