#include "platform/vision/SubjectMasks.h"

#include <QFileInfo>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#include <opencv2/objdetect.hpp>
#include <opencv2/saliency.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace vision {

namespace {

constexpr const char* kDebianCascades = "/usr/share/opencv4/haarcascades";

// Share of each side's samples a colour cluster needs to count as present there.
constexpr double kSideShare = 0.08;
constexpr int kBorderClusters = 5;
// Below this spread (Lab units) nothing stands out from the border colours.
constexpr double kFlatEvidence = 12.0;
// A pixel this far (Lab units) from every background colour can be subject.
constexpr double kLeastSubjectDistance = 10.0;
constexpr double kLeastCoverage = 0.01, kMostCoverage = 0.95;

cv::Mat rgbOf(const QImage& rgb888) {
    return cv::Mat(rgb888.height(), rgb888.width(), CV_8UC3, const_cast<uchar*>(rgb888.constBits()),
                   std::size_t(rgb888.bytesPerLine()));
}

QImage greyImage(const cv::Mat& m) {
    QImage out(m.cols, m.rows, QImage::Format_Grayscale8);
    if (out.isNull()) return out;
    for (int y = 0; y < m.rows; ++y) std::copy_n(m.ptr<uchar>(y), m.cols, out.scanLine(y));
    return out;
}

double coverageOf(const cv::Mat& binary) {
    return binary.empty() ? 0.0 : double(cv::countNonZero(binary)) / double(binary.total());
}

// Small specks left by GrabCut are dropped: parts under 0.2 % of the photo.
cv::Mat withoutSpecks(const cv::Mat& binary) {
    cv::Mat labels, stats, centroids;
    const int n = cv::connectedComponentsWithStats(binary, labels, stats, centroids, 4);
    const int least = std::max(4, int(0.002 * double(binary.total())));
    cv::Mat out = cv::Mat::zeros(binary.size(), CV_8U);
    for (int i = 1; i < n; ++i)
        if (stats.at<int>(i, cv::CC_STAT_AREA) >= least) out.setTo(255, labels == i);
    return out;
}

cv::Mat refineWithGrabCut(const cv::Mat& rgb, cv::Mat& gcMask, int iterations) {
    // GrabCut needs both kinds of pixels to model.
    const bool hasFg = cv::countNonZero(gcMask == cv::GC_FGD) + cv::countNonZero(gcMask == cv::GC_PR_FGD) > 0;
    const bool hasBg = cv::countNonZero(gcMask == cv::GC_BGD) + cv::countNonZero(gcMask == cv::GC_PR_BGD) > 0;
    if (hasFg && hasBg) {
        cv::Mat bgModel, fgModel;
        cv::grabCut(rgb, gcMask, cv::Rect(), bgModel, fgModel, iterations, cv::GC_INIT_WITH_MASK);
    }
    cv::Mat fg = (gcMask == cv::GC_FGD) | (gcMask == cv::GC_PR_FGD);
    cv::morphologyEx(fg, fg, cv::MORPH_OPEN, cv::getStructuringElement(cv::MORPH_ELLIPSE, cv::Size(3, 3)));
    return withoutSpecks(fg);
}

}  // namespace

QString cascadeFolder() { return QString::fromLatin1(kDebianCascades); }

QImage workingCopy(const QImage& photo) {
    if (photo.isNull()) return {};
    const double longEdge = std::max(photo.width(), photo.height());
    const double k = std::min(1.0, kWorkingEdge / longEdge);
    const int w = std::max(1, int(std::lround(photo.width() * k))), h = std::max(1, int(std::lround(photo.height() * k)));
    const QImage rgba = photo.convertToFormat(QImage::Format_RGBA8888_Premultiplied);
    QImage out(w, h, QImage::Format_RGB888);
    if (out.isNull() || rgba.isNull()) return {};
    try {
        const cv::Mat src(rgba.height(), rgba.width(), CV_8UC4, const_cast<uchar*>(rgba.constBits()),
                          std::size_t(rgba.bytesPerLine()));
        cv::Mat rgb;
        cv::cvtColor(src, rgb, cv::COLOR_RGBA2RGB);
        cv::Mat dst = rgbOf(out);
        cv::resize(rgb, dst, cv::Size(w, h), 0, 0, k < 1 ? cv::INTER_AREA : cv::INTER_LINEAR);
    } catch (const cv::Exception&) {
        return {};
    }
    return out;
}

std::optional<QImage> foregroundInstanceMask(const QImage& photo) {
    const QImage small = workingCopy(photo);
    if (small.isNull() || small.width() < 8 || small.height() < 8) return std::nullopt;
    try {
        const cv::Mat rgb = rgbOf(small);
        const int w = rgb.cols, h = rgb.rows;
        cv::Mat smooth, lab;
        cv::GaussianBlur(rgb, smooth, cv::Size(5, 5), 0);
        smooth.convertTo(lab, CV_32FC3, 1.0 / 255.0);
        cv::cvtColor(lab, lab, cv::COLOR_RGB2Lab);

        // Border samples, remembering their side (0 top, 1 bottom, 2 left, 3 right).
        const int band = std::max(2, int(std::lround(0.03 * std::min(w, h))));
        std::vector<cv::Vec3f> samples;
        std::vector<int> sides;
        auto take = [&](int x, int y, int side) {
            samples.push_back(lab.at<cv::Vec3f>(y, x));
            sides.push_back(side);
        };
        for (int d = 0; d < band; ++d) {
            for (int x = 0; x < w; x += 2) {
                take(x, d, 0);
                take(x, h - 1 - d, 1);
            }
            for (int y = 0; y < h; y += 2) {
                take(d, y, 2);
                take(w - 1 - d, y, 3);
            }
        }
        const int k = std::min<int>(kBorderClusters, int(samples.size()));
        cv::Mat data(int(samples.size()), 3, CV_32F, samples.data());
        cv::Mat labels, centres;
        cv::setRNGSeed(12345);  // the same photo gives the same mask
        cv::kmeans(data, k, labels, cv::TermCriteria(cv::TermCriteria::EPS + cv::TermCriteria::COUNT, 20, 0.5), 3,
                   cv::KMEANS_PP_CENTERS, centres);

        std::vector<std::array<int, 4>> counts(std::size_t(k), {0, 0, 0, 0});
        std::array<int, 4> sideTotals{0, 0, 0, 0};
        for (std::size_t i = 0; i < samples.size(); ++i) {
            ++counts[std::size_t(labels.at<int>(int(i)))][std::size_t(sides[i])];
            ++sideTotals[std::size_t(sides[i])];
        }
        std::vector<cv::Vec3f> background;
        // Colours on two sides (the middle of a gradient running between the
        // other two) only widen the spread the cut allows for.
        std::vector<bool> isGround(std::size_t(k), false);
        for (int c = 0; c < k; ++c) {
            int present = 0;
            for (int s = 0; s < 4; ++s)
                if (sideTotals[s] > 0 && counts[std::size_t(c)][s] >= kSideShare * sideTotals[s]) ++present;
            if (present >= 3) background.push_back(centres.at<cv::Vec3f>(c));
            isGround[std::size_t(c)] = present >= 2;
        }
        if (background.empty()) return std::nullopt;

        // Evidence: distance to the nearest background colour.
        cv::Mat distance(h, w, CV_32F);
        for (int y = 0; y < h; ++y) {
            const cv::Vec3f* p = lab.ptr<cv::Vec3f>(y);
            float* d = distance.ptr<float>(y);
            for (int x = 0; x < w; ++x) {
                float best = INFINITY;
                for (const cv::Vec3f& c : background) best = std::min(best, float(cv::norm(p[x] - c)));
                d[x] = best;
            }
        }
        double lo = 0, hi = 0;
        cv::minMaxLoc(distance, &lo, &hi);
        if (!(hi - lo >= kFlatEvidence)) return std::nullopt;
        cv::Mat evidence;
        distance.convertTo(evidence, CV_8U, 255.0 / hi);
        cv::Mat otsu;
        const double otsuT = cv::threshold(evidence, otsu, 0, 255, cv::THRESH_BINARY | cv::THRESH_OTSU) * hi / 255.0;
        // Otsu alone splits a many-coloured subject at its most distinct part;
        // a pale part still stands out when the ground itself varies little,
        // so the cut is lowered toward the spread of the border's own colours.
        std::vector<float> borderSpread;
        borderSpread.reserve(samples.size());
        for (std::size_t i = 0; i < samples.size(); ++i) {
            if (!isGround[std::size_t(labels.at<int>(int(i)))]) continue;
            float best = INFINITY;
            for (const cv::Vec3f& c : background) best = std::min(best, float(cv::norm(samples[i] - c)));
            borderSpread.push_back(best);
        }
        const auto p95 = borderSpread.begin() + std::ptrdiff_t(0.95 * double(borderSpread.size() - 1));
        std::nth_element(borderSpread.begin(), p95, borderSpread.end());
        const double t = std::min(otsuT, std::max(3.0 * double(*p95), kLeastSubjectDistance));
        const cv::Mat first = distance > t;
        const double firstCoverage = coverageOf(first);
        if (firstCoverage < kLeastCoverage || firstCoverage > kMostCoverage) return std::nullopt;

        cv::Mat gc(h, w, CV_8U, cv::Scalar(cv::GC_PR_BGD));
        gc.setTo(cv::GC_PR_FGD, first);
        gc.setTo(cv::GC_BGD, distance < 0.5 * t);
        cv::Mat fg = refineWithGrabCut(rgb, gc, 4);
        const double coverage = coverageOf(fg);
        if (coverage < kLeastCoverage || coverage > kMostCoverage) return std::nullopt;
        return greyImage(fg);
    } catch (const cv::Exception&) {
        return std::nullopt;
    }
}

std::optional<QImage> personMask(const QImage& photo) {
    const QImage small = workingCopy(photo);
    if (small.isNull() || small.width() < 32 || small.height() < 32) return std::nullopt;
    try {
        const cv::Mat rgb = rgbOf(small);
        const int w = rgb.cols, h = rgb.rows;
        cv::Mat grey;
        cv::cvtColor(rgb, grey, cv::COLOR_RGB2GRAY);
        cv::equalizeHist(grey, grey);

        std::vector<cv::Rect> bodies, faces;
        const QString cascade = cascadeFolder() + QStringLiteral("/haarcascade_frontalface_default.xml");
        if (QFileInfo::exists(cascade)) {
            cv::CascadeClassifier faceFinder;
            if (faceFinder.load(cascade.toStdString()))
                faceFinder.detectMultiScale(grey, faces, 1.1, 4, 0, cv::Size(20, 20));
        }
        for (const cv::Rect& f : faces) {
            // Head and shoulders down to the bottom edge.
            const int left = f.x - int(1.3 * f.width), right = f.x + f.width + int(1.3 * f.width);
            const int top = f.y - int(0.6 * f.height);
            bodies.push_back(cv::Rect(cv::Point(left, top), cv::Point(right, h)));
        }
        cv::HOGDescriptor hog;
        hog.setSVMDetector(cv::HOGDescriptor::getDefaultPeopleDetector());
        std::vector<cv::Rect> people;
        if (w >= 64 && h >= 128) hog.detectMultiScale(grey, people, 0.3, cv::Size(8, 8), cv::Size(16, 16), 1.05, 2);
        bodies.insert(bodies.end(), people.begin(), people.end());
        if (bodies.empty()) return std::nullopt;

        const cv::Rect frame(0, 0, w, h);
        cv::Mat gc(h, w, CV_8U, cv::Scalar(cv::GC_BGD));
        for (const cv::Rect& b : bodies) gc(b & frame).setTo(cv::GC_PR_FGD);
        for (const cv::Rect& f : faces) {
            const cv::Rect core(f.x + f.width / 4, f.y + f.height / 4, f.width / 2, f.height / 2);
            gc(core & frame).setTo(cv::GC_FGD);
        }
        const cv::Mat fg = refineWithGrabCut(rgb, gc, 4);
        if (cv::countNonZero(fg) == 0) return std::nullopt;
        return greyImage(fg);
    } catch (const cv::Exception&) {
        return std::nullopt;
    }
}

namespace {

std::optional<QImage> saliencyMap(const QImage& photo, bool attention) {
    const QImage small = workingCopy(photo);
    if (small.isNull() || small.width() < 8 || small.height() < 8) return std::nullopt;
    try {
        const cv::Mat rgb = rgbOf(small);
        cv::Mat map;
        if (attention) {
            cv::Ptr<cv::saliency::StaticSaliencySpectralResidual> sr =
                cv::saliency::StaticSaliencySpectralResidual::create();
            if (!sr->computeSaliency(rgb, map)) return std::nullopt;
        } else {
            cv::Ptr<cv::saliency::StaticSaliencyFineGrained> fg = cv::saliency::StaticSaliencyFineGrained::create();
            if (!fg->computeSaliency(rgb, map)) return std::nullopt;
        }
        if (map.empty()) return std::nullopt;
        cv::Mat bytes;
        cv::normalize(map, bytes, 0, 255, cv::NORM_MINMAX, CV_8U);
        return greyImage(bytes);
    } catch (const cv::Exception&) {
        return std::nullopt;
    }
}

}  // namespace

std::optional<QImage> attentionSaliency(const QImage& photo) { return saliencyMap(photo, true); }
std::optional<QImage> objectnessSaliency(const QImage& photo) { return saliencyMap(photo, false); }

}  // namespace vision
