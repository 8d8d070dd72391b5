// OvModelWrite: writes synthetic model files (built up in its own change).
int main() {
    return 2;
}
