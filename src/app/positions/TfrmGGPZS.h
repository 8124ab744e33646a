#pragma once
// 广告牌动态展示: a full-screen show of one position or of a proposal's
// positions, each with its site photo, its location map and its facts; Enter
// pages through its other pictures. Given a folder, the show writes each slide
// there as a JPEG picture instead and closes by itself.
#include <QDialog>
#include <QImage>
#include <QList>
#include <QStringList>
#include <QTimer>

class QLabel;

class TfrmGGPZS : public QDialog {
    Q_OBJECT
public:
    explicit TfrmGGPZS(QWidget* parent = nullptr);

    // One position, interactive.
    void startOne(int positionId);
    // A list of positions; with a folder the slides are written there.
    void startList(const QList<int>& positionIds, const QString& folder);
    // The pause between two written slides.
    void setOutputInterval(int ms) { outputTimer_.setInterval(ms); }

    // Rows count from 1 (row 0 is before the first position).
    void showRow(int row);
    void nextRow();
    void priorRow();
    // Enter: the next two pictures of the position's list, left then right.
    void showMorePictures();
    int currentRow() const { return row_; }
    int lastRow() const { return int(positions_.size()); }

    QLabel *titleLabel, *codeLabel, *sitePictureLabel, *placePictureLabel, *statusLabel;
    QLabel *placeLabel, *typeLabel, *sizeLabel, *viewLabel, *timeLabel, *priceLabel, *multiPriceLabel, *flowLabel, *introLabel;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QWidget* buildTitleBand();
    QWidget* buildPictures();
    QWidget* buildFacts();
    void clearSlide(const QString& title);
    void loadPosition(int id);
    void loadPictures(int id);
    void setPicture(int side, const QString& fileName);
    void fitPictures();
    void writeSlide();

    QList<int> positions_;
    int row_ = 1;
    bool single_ = false;
    QString folder_;
    QStringList files_;  // the current position's pictures: the two shown first, then the others
    int shown_ = 0;
    QImage pictures_[2];
    QString placeholders_[2];
    QTimer outputTimer_;
};

// The show of one position, modal.
void ShowPositionSlides(int positionId);
// The show of the positions in ZS.Txt; with a folder, writes one picture per
// slide there and closes by itself.
void ShowProposalSlides(const QString& folder);
