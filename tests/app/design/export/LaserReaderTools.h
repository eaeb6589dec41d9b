#pragma once
// Third-party readers run on our laser files: the system's tools and Python
// packages, found on PATH.

#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

#include <vector>

namespace lasertest {

struct ToolRun {
    int exitCode = -1;
    QString out, err;
};

inline ToolRun run(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    ToolRun r;
    if (!p.waitForFinished(60000)) return r;
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

// The system's own first: Debian's reader packages (ezdxf) live in its Python.
inline QString tool(const char* name) {
    const QString system = QStandardPaths::findExecutable(QString::fromLatin1(name), {QStringLiteral("/usr/bin")});
    return system.isEmpty() ? QStandardPaths::findExecutable(QString::fromLatin1(name)) : system;
}

inline bool hasEzdxf() {
    const QString py = tool("python3");
    return !py.isEmpty() && run(py, {QStringLiteral("-c"), QStringLiteral("import ezdxf")}).exitCode == 0;
}

// Python reading an SVG: one line per subpath of every path element, "closed"
// or "open" and the area it encloses in mm² (shoelace), in document order.
inline const char* kSvgSubpaths =
    "import sys,re,xml.etree.ElementTree as ET\n"
    "ns='{http://www.w3.org/2000/svg}'\n"
    "for el in ET.parse(sys.argv[1]).getroot().iter(ns+'path'):\n"
    "  for sub in re.split(r'(?=M)', el.get('d')):\n"
    "    v=[float(x) for x in re.findall(r'-?[0-9.]+(?:e-?[0-9]+)?', sub)]\n"
    "    p=list(zip(v[0::2],v[1::2]))\n"
    "    if not p: continue\n"
    "    c=len(p)>=4 and abs(p[0][0]-p[-1][0])<1e-6 and abs(p[0][1]-p[-1][1])<1e-6\n"
    "    a=0.5*abs(sum(x0*y1-x1*y0 for (x0,y0),(x1,y1) in zip(p,p[1:]+p[:1])))\n"
    "    print('closed' if c else 'open', a)\n";

// ezdxf reading a DXF: one line per LWPOLYLINE, "closed" when its closed flag
// is set and it ends where it begins, else "open", and its area in mm².
inline const char* kDxfPolylines =
    "import sys,ezdxf\n"
    "for e in ezdxf.readfile(sys.argv[1]).modelspace().query('LWPOLYLINE'):\n"
    "  p=[(q[0],q[1]) for q in e.get_points('xy')]\n"
    "  c=e.closed and len(p)>=4 and abs(p[0][0]-p[-1][0])<1e-6 and abs(p[0][1]-p[-1][1])<1e-6\n"
    "  a=0.5*abs(sum(x0*y1-x1*y0 for (x0,y0),(x1,y1) in zip(p,p[1:]+p[:1])))\n"
    "  print('closed' if c else 'open', a)\n";

struct Subpaths {
    int closed = 0, open = 0;
    double closedArea = 0;  // mm²
    std::vector<double> areas;  // of the closed ones
};

inline Subpaths readSubpaths(const QString& out) {
    Subpaths s;
    for (const QString& line : out.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QStringList f = line.split(QLatin1Char(' '));
        if (f.size() != 2) continue;
        if (f[0] == QLatin1String("closed")) {
            ++s.closed;
            s.closedArea += f[1].toDouble();
            s.areas.push_back(f[1].toDouble());
        } else {
            ++s.open;
        }
    }
    return s;
}

}  // namespace lasertest
