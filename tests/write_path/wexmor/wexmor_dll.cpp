// The stream the table allows is gone.
void Nothing() {}
