#pragma once
// "Atualização do Sistema - Upgrade...": lists the steps the database has not
// run yet and, after the warning and the question, runs the recorded schema
// upgrade on an attachment of its own with the progress window; the log
// opens in the desktop's editor when the screen closes.
#include "maintenance/atualizacao_esquema.h"

#include <QDateTime>
#include <QDialog>
#include <functional>
#include <memory>

class QLabel;
class QListWidget;
class QPushButton;

// The run's own attachment (the data module's database, the station's
// credentials unless a test sets it).
inline std::function<db::Database()> ConexaoAtualizacaoEsquema;

class Tfrmatualizacao : public QDialog {
    Q_OBJECT
public:
    explicit Tfrmatualizacao(QWidget* parent = nullptr);
    ~Tfrmatualizacao() override;

    QLabel* Label1 = nullptr;
    QLabel* lblpendentes = nullptr;
    QListWidget* lstpassos = nullptr;
    QPushButton* btnatualizar = nullptr;
    QPushButton* btnsair = nullptr;

    void btnatualizarClick();
    void btnsairClick();

    bool Executou() const { return executou_; }
    QString CaminhoLog() const;

public slots:
    void done(int resultado) override;

protected:
    void showEvent(QShowEvent* evento) override;

private:
    void listarPendentes();

    QDateTime momento_;
    std::shared_ptr<LogAtualizacao> log_;
    bool executou_ = false;  // the run flag: the user confirmed
    bool concluiu_ = false;  // the run reached its end
    bool fechado_ = false;
    bool verificado_ = false;
};

// Start-up, after the login: a database with steps pending or another layout
// sends the user, through the support password, to the upgrade screen; one
// upgraded by a newer program is refused. False when the program must end.
bool VerificarAtualizacaoEsquemaInicio();
