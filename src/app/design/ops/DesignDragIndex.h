#pragma once
// What a drag keeps between pointer moves so that a step costs what moves,
// not what the page holds. Each part remembers the page revision it was made
// at and is made afresh when a change since did not name its objects (an
// object added, removed or reordered, or a page replaced).

#include "app/design/ops/DesignParts.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace DesignDrag {

// The edges and centres of an object's frame, the guides' lines.
struct Lines {
    double left, right, centre, bottom, top, middle;
};

// One kind of line of the objects that stay put, sorted, each with its place
// among them in document order.
using Sorted = std::vector<std::pair<double, int>>;

struct Match {
    std::uint64_t order;  // the other's place, then the pairing
    double b;
};

// Positions l…r-1 of the sorted lines a pairing may still match, and which
// of them belongs to the earliest other.
struct Span {
    int pairing;
    std::size_t l, r;
    std::size_t first;
    std::uint64_t order;  // of the match at first
    double lowest, highest;  // the lines at l and r-1
};

}  // namespace DesignDrag

struct DesignDragIndex {
    // When a part was built: the page's change and its number of objects then.
    struct Stamp {
        bool built = false;
        quint64 revision = 0;
        std::size_t count = 0;
    };
    // Where each identifier first occurs on the page.
    struct Places : Stamp {
        bool duplicates = false;  // some identifier occurs twice
        QHash<QUuid, int> first;
    } places;

    // The objects a move drag moves, by document index.
    struct Moving : Stamp {
        QSet<QUuid> selection;
        QHash<QUuid, QPointF> origins;
        QSet<QUuid> named;  // every object given an origin
        std::vector<int> indices;
        std::vector<QUuid> ids;
    } moving;

    // The lines the moving objects are matched against.
    struct Guides : Stamp {
        QSet<QUuid> selection;
        std::vector<int> moving;         // document indices of the selected objects, in order
        std::vector<int> placeOf;        // per document index: the place among the others, or -1
        std::vector<DesignDrag::Lines> lines;  // the others in document order
        std::array<DesignDrag::Sorted, 6> sorted;
        // Per kind, which line of a range of the sorted ones belongs to the earliest other.
        std::array<std::vector<int>, 6> earliest;
        // Room for one moving object's choice, by orientation.
        std::array<std::vector<DesignDrag::Span>, 2> spans;
        std::array<std::vector<DesignDrag::Match>, 2> picked;
        // Per moving object and pairing, where its lines were found last move.
        std::vector<std::size_t> hints;
    } guides;

    // The wires whose both ends are on ports.
    struct Wires : Stamp {
        struct Link {
            int wire;
            QUuid fromObject, fromPort, toObject, toPort;
            int from, to;  // where the parts were, or -1
        };
        std::vector<Link> links;
        QHash<int, int> linkOfWire;             // wire index → link
        QMultiHash<int, int> linksOfObject;     // part index → links
    } wires;

    // The index of the first object with the identifier, or -1; rebuilt when
    // the page's order may have changed.
    int indexOf(const DesignPagePart& page, const QUuid& id);
    const Places& placesOf(const DesignPagePart& page);
};
