#pragma once
// The option panels built so far, as the factories their tool descriptors
// hold. A tool without a panel of its own shows the unbuilt one.

class AppViewModel;
class QString;
class QWidget;

QWidget* makePaintToolPanel(AppViewModel& app, QWidget* parent);
QWidget* makePaintBucketToolPanel(AppViewModel& app, QWidget* parent);
QWidget* makeScatterToolPanel(AppViewModel& app, QWidget* parent);
QWidget* makeDrawToolPanel(AppViewModel& app, QWidget* parent);
// The header and "<title> options are not available yet".
QWidget* makeUnbuiltToolPanel(AppViewModel& app, const QString& title, QWidget* parent);
