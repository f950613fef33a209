// The shared library consists of the exports of the static library folder;
// this file only gives the target a source of its own.
