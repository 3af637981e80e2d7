#pragma once

#include <memory>

// Keeps a password typed at a terminal (a console on Windows) off the screen
// while the object lives; nothing on input that is not one. The platform's
// part is in hiddeninput_posix.cpp or hiddeninput_windows.cpp, chosen by the build.
class HiddenInput
{
public:
    HiddenInput();
    ~HiddenInput();
    HiddenInput(const HiddenInput &) = delete;
    HiddenInput &operator=(const HiddenInput &) = delete;

    // Whether standard input is a terminal whose echo is off now.
    bool isTerminal() const { return m_saved != nullptr; }

private:
    struct Saved;
    std::unique_ptr<Saved> m_saved;
};

bool standardInputIsTerminal();
