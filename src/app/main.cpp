// Entry point of the game executable.
int main() { return 0; }
