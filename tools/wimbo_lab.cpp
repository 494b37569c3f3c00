// wimbo-lab: the headless twin of the game.
int main() { return 0; }
