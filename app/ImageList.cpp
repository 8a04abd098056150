/*
 * Turns image numbers into icons and draws the splash picture from SVG resources. Render registers
 * the resources on its first use and paints an SVG onto a transparent pixmap; Icon holds one image
 * at four sizes.
 */
#include "app/ImageList.h"

#include <QPainter>
#include <QSvgRenderer>
#include <array>

// Resources of a static library are registered by hand.
static void RegisterResources() {
    Q_INIT_RESOURCE(resources);
}

namespace ImageList {
namespace {

// Index order must match the Image enum, since Icon looks files up by that number.
constexpr std::array<const char*, 21> kFiles = {
    "parameter-set",   "store",        "monitoring",
    "trigger",         "program-down", "error-display",
    "com-port-setup",  "cut",          "copy",
    "paste",           "cascade",      "tile-horizontally",
    "tile-vertically", "minimize-all", "arrange-all",
    "about",           "help",         "application",
    "offline",         "online",       "compare",
};

QPixmap Render(const QString& resource, const QSize& size) {
    // The static initialiser registers the resources only on the first render.
    static const bool registered = (RegisterResources(), true);
    (void)registered;
    QSvgRenderer renderer(resource);
    QPixmap pixmap(size);
    // Filled transparent so the SVG's empty areas stay clear.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    renderer.render(&painter);
    return pixmap;
}

}  // namespace

QIcon Icon(int image) {
    // A number outside the table gives an empty icon.
    if (image < 0 || image >= static_cast<int>(kFiles.size())) return {};
    const QString resource = QString(":/icons/%1.svg").arg(kFiles[image]);
    QIcon icon;
    // Each icon holds pixmaps at 16, 24, 32 and 48 pixels, for the sizes menus and tool bars ask
    // for.
    for (int side : {16, 24, 32, 48}) icon.addPixmap(Render(resource, QSize(side, side)));
    return icon;
}

QPixmap Splash(const QSize& size) {
    return Render(":/splash.svg", size);
}

}  // namespace ImageList
