#pragma once
// Placing the photo the user picked: the file is decoded on a worker first,
// and only a picture that reads is placed; otherwise the status says it could
// not be read and the page stays as it was.

class DesignViewModel;
class QUrl;

namespace DesignPhotoPick {

void placeFromFile(DesignViewModel& design, const QUrl& url);

}  // namespace DesignPhotoPick
