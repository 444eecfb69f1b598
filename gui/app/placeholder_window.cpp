// Replaced by the application object and main window.
#include <QMainWindow>
