// Linked with every subsystem library taken whole, as the game takes the
// parts it uses: a name defined in two subsystems fails this program's link.
int main() {
    return 0;
}
