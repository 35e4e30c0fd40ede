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
#include <vector>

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

// A column whose absence marks a database of an older layout, and what the
// user is told before its upgrade: a warning naming the support contact
// (%1 its name, %2 its phone), then the steps to take.
struct GuardaEsquema {
    QString tabela;
    QString campo;
    QString titulo;
    QString aviso;
    QString passos;
};
// Products and materials in one register, then the export units of the
// fiscal classifications.
const std::vector<GuardaEsquema>& GuardasEsquema();
// The warning, the support password and (unless not asked) the steps; false
// when the password was refused.
bool AvisarGuardaEsquema(const GuardaEsquema& guarda, bool comPassos = true);

// Start-up, after the login: a database with steps pending or another layout
// sends the user, through the support password (asked again for each older
// layout it is found to have, with that layout's steps), to the upgrade
// screen; one upgraded by a newer program is refused. False when the program
// must end.
bool VerificarAtualizacaoEsquemaInicio();
