// Stand-in for a compiled Visual Basic program (written separately).
int main() { return 0; }
