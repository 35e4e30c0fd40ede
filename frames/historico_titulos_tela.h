#pragma once
// The title history window (receivables or payables): every title of the
// company by state and one of six search keys, a window of rows at a time,
// moved past its first or last row; a typed letter, digit or "*" starts a
// search through the value prompt; "Selecionar" opens the current title.
// A history declares its texts and reads its rows; it never writes.
#include "frames/historico_titulos.h"
#include "platform/ui/screen.h"

#include <QColor>
#include <QList>
#include <QStringList>

class QCheckBox;
class QPushButton;
class QRadioButton;
class QTableWidget;

// One row as the history lists it.
struct LinhaTelaHistorico {
    LinhaHistorico chave; // what the next window searches from
    QStringList textos;   // the cells, in the columns' order
    QColor cor;           // invalid: black
};

struct DeclaracaoHistoricoTitulos {
    QString titulo;                 // caption
    QStringList colunas;            // grid titles
    QList<int> larguras;
    QString caixaNome;              // "Consultar pelo Fornecedor ( F2 )"
    QString rotuloNome;             // prompt label of the name key: "Nome do Fornecedor"
};

class TfrmHistoricoTitulos : public ui::Screen {
    Q_OBJECT
public:
    TfrmHistoricoTitulos(const QString& nomeFormulario, DeclaracaoHistoricoTitulos declaracao,
                         QWidget* parent = nullptr);

    QTableWidget* grade = nullptr;
    QRadioButton* rbpendentes = nullptr;
    QRadioButton* rbpagos = nullptr;
    QRadioButton* rbtodos = nullptr;
    QList<QCheckBox*> cbmodos; // name, number/instalment, issue, due date, value, reference
    QPushButton* btnselecionar = nullptr;
    QPushButton* btnsair = nullptr;

    // The list again from the search in force.
    void pesquisar();
    // A typed letter, digit or "*" starts a search through the value prompt.
    void iniciarPesquisa(QChar tecla);
    // Ticking or clearing a key box (index into cbmodos).
    void modoClicado(int indice);
    // The window before the first row (acima) or after the last one.
    void paginar(bool acima);
    void btnselecionarClick();

    ModoHistorico modo() const;
    SituacaoHistorico situacao() const;
    const QString& textoPesquisa() const { return texto_; }
    bool crescente() const { return crescente_; }
    const QList<LinhaTelaHistorico>& linhas() const { return linhas_; }

protected:
    // The rows one reading brings (the readers' limit).
    static constexpr int kJanelaHistorico = 200;
    // One window: the titles in that state, on that side of the value.
    virtual QList<LinhaTelaHistorico> lerHistorico(SituacaoHistorico situacao, ModoHistorico modo, const QString& texto,
                                                   bool crescente) = 0;
    // Opens the title of that row.
    virtual void abrirLinha(int linha) = 0;
    void screenShown() override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;
    // The state button under the mouse pointer in blue, the others in black (none: all black).
    void destacarEstado(QRadioButton* sobMouse);

private:
    DeclaracaoHistoricoTitulos decl_;
    QList<LinhaTelaHistorico> linhas_;
    QString texto_;
    bool crescente_ = true;
    bool recarregando_ = false;
};
