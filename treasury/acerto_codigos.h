#pragma once
// The bulk rewrite of account and cost-centre codes: the company's records
// move from one account or cost centre to another in one pass. One run is one
// transaction: the rows each statement will change are counted and confirmed
// first, every statement and the optional inactivation of the old code are
// committed together, and a failure leaves every table as it was.
#include "platform/ui/screen.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>
#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace db {
class Transaction;
}

// One set-based UPDATE of a run: SET coluna = the new value WHERE EMPRESA =
// the company AND colunaSelecao = the old value (and EMISSAO in the period).
struct ComandoAcerto {
    QString tabela;
    QString coluna;
    QString colunaSelecao; // empty: coluna
    bool periodo = false;
};

struct ExecucaoAcerto {
    QList<ComandoAcerto> comandos;
    QVariant valorNovo;
    QVariant valorAtual;
    QDate inicial; // the period, both days included
    QDate final;
};

// The account of payables and expenses by old obligation group.
QList<ComandoAcerto> ComandosAcertoPlanoContasContasPagar();
// The cost centre of the documents issued in a period.
QList<ComandoAcerto> ComandosAcertoCentroCusto();
// The account everywhere.
QList<ComandoAcerto> ComandosAcertoPlanoContas();

// Runs the statements in order in the caller's transaction (antes(i) first,
// before statement i); the rows each changed.
QList<int> ExecutarAcerto(db::Transaction& tr, const ExecucaoAcerto& execucao,
                          const std::function<void(int)>& antes = {});

// A code field of the rewrite screens: an account (text in the account
// mask) or a cost centre (number), with its lookup (button, F4), its
// registration screen (F3) and the description beside it. Leaving it reads
// the code: found, its description shows; not found, both are cleared.
class CampoCodigoAcerto : public QObject {
    Q_OBJECT
public:
    CampoCodigoAcerto(bool centroCusto, QWidget* tela);

    bool centroCusto;
    QLineEdit* edit;
    QToolButton* botao;
    QLineEdit* descricao;

    // The code as typed (an account in its 15 characters; empty: none).
    QString texto() const;
    // Reads the code typed; false (both cleared) when it names no row.
    bool ler();
    void limpar();
    void pesquisar();
    void abrirCadastro();

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    QWidget* tela_;
};

struct DeclaracaoAcerto {
    QString nomeFormulario;
    QString titulo;
    bool grupo = false;       // "Grupo Obrig." is the old value (screen A)
    bool periodo = false;     // "Data Inicial" and "Data Final"
    bool centroCusto = false; // the codes are cost centres (else accounts)
    QString rotuloAtual, rotuloDescricaoAtual; // empty: no current code (screen A)
    QString rotuloNovo, rotuloDescricaoNovo;
    QString nomeAtual, nomeNovo; // object names of the code fields
    QList<ComandoAcerto> comandos;
    QString tabelaInativar;      // the table whose old row may be made inactive; empty: none
    QString perguntaInativar;
    QString mensagemConcluido;   // empty: none
};

class TfrmAcertoCodigos : public ui::Screen {
    Q_OBJECT
public:
    TfrmAcertoCodigos(DeclaracaoAcerto declaracao, QWidget* parent = nullptr);
    ~TfrmAcertoCodigos() override;

    const DeclaracaoAcerto& declaracao() const { return decl_; }

    QLineEdit* edtgrupo_obrigacao = nullptr;
    QLineEdit* edtdata_inicial = nullptr;
    QLineEdit* edtdata_final = nullptr;
    CampoCodigoAcerto* atual = nullptr; // none in screen A
    CampoCodigoAcerto* novo = nullptr;
    QPushButton* btngravar = nullptr;
    QPushButton* btnlimpar = nullptr;
    QPushButton* btnsair = nullptr;

    void gravar(); // "&Gravar", F10
    void limpar(); // "&Limpar", F5, and on show

    // Runs before each statement of a run (index from 0); a failure there
    // fails the run as an engine refusal would.
    std::function<void(int)> antesDoComando;

protected:
    void screenShown() override;
    void screenClosing() override;

private:
    // The reasons that stop a run; false (told, the field focused) when one holds.
    bool validar(ExecucaoAcerto& execucao);
    bool validarConta(CampoCodigoAcerto* campo, const QString& mensagemVazia);
    db::Transaction& transacao();

    DeclaracaoAcerto decl_;
    std::unique_ptr<db::Transaction> tr_;
};
