// messages.h: the Polish texts with which the window and qel-cli answer the result of a check,
// in UTF-8. The window converts them for its boxes; qel-cli prints them as they are.
#pragma once

inline constexpr const char *CAPTION_INFORMATION = "Informacja";
inline constexpr const char *CAPTION_WARNING = "Ostrzeżenie";
inline constexpr const char *CAPTION_ERROR = "Błąd";

inline constexpr const char *MSG_CHECK_OK =
    "Sprawdzanie poprawności gramatycznej zapisanej gramatyki zakończyło się poprawnie.";
inline constexpr const char *MSG_NO_INPUT =
    "Nie można uruchomić sprawdzenia gramatyki, ponieważ nie został podany plik wejściowy";
inline constexpr const char *MSG_SYNTAX_ERROR =
    "Podana gramatyka jest błędnie wpisana, sprawdź poprawność użytych znaków, symboli i spróbuj "
    "ponownie.";
inline constexpr const char *MSG_DUPLICATE_RULE =
    "Gramatyka zawiera kilka produkcji o tej samej lewej stronie. Połącz je w jedną produkcję, "
    "oddzielając alternatywy znakiem |.";
inline constexpr const char *MSG_NO_MEMORY = "Brak pamięci do sprawdzenia gramatyki.";
inline constexpr const char *MSG_NO_MEMORY_SENTENCE = "Brak pamięci do analizy zdania.";
inline constexpr const char *MSG_SAVE_FAILED = "Nie można zapisać pliku z wynikami.";
// The corrected-grammar pane and the results file's middle section while no correction has
// changed a grammar, and the word the reports write for an empty list.
inline constexpr const char *MSG_NONE = "brak";
