#pragma once
// The assemblies of a product (MateriaPrimaAtual): for each, the materials
// cut to measure, the parts and the services it takes. One visit is one unit
// of work: "&Gravar" commits it, "Sair" drops it.
#include "frames/grade_detalhe.h"
#include "platform/ui/screen.h"

#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QToolButton;

// A copy of the company's assembly `origem` (" - Cópia" added to its name)
// with its cut, part and service lines under the same line numbers, in the
// transaction. Answers the new assembly's number: the highest of the company
// plus one, or the next free one when another station holds it.
int ClonarMontagem(db::Transaction& tr, int empresa, int origem);

// A tab holding an assembly grid under a bold line (answered) that names
// what the grid shows.
QLabel* PaginaGradeMontagem(QTabWidget& abas, const QString& titulo, GradeDetalhe& grade);
// The material column of an assembly grid: F4 and its ellipsis the
// raw-material lookup, F3 the raw-material register on the row's material
// (the screen titled `titulo` restored after each; aposCadastro after F3).
void ColunaMateriaPrimaMontagem(GradeDetalhe& grade, const QString& titulo, std::function<void()> aposCadastro = {});

class Tfrmcad_produto_montagem : public ui::Screen {
    Q_OBJECT
public:
    explicit Tfrmcad_produto_montagem(QWidget* parent = nullptr);
    ~Tfrmcad_produto_montagem() override;

    std::unique_ptr<db::Transaction> trmontagem;
    QLineEdit* edtproduto = nullptr;
    QToolButton* btnproduto = nullptr;
    QLineEdit* edtdescricao_produto = nullptr;
    GradeDetalhe* dbmontagem = nullptr;
    QTabWidget* pcmontagem = nullptr;
    QList<QLabel*> lbmontagem; // the current assembly's name above each grid
    GradeDetalhe* dbcorte = nullptr;
    GradeDetalhe* dbpecas = nullptr;
    GradeDetalhe* dbservico = nullptr;
    QLabel* lblcadastra_produto_processo = nullptr;
    QPushButton* btnGravar = nullptr;
    QPushButton* btnSair = nullptr;

    // Loads a product's assemblies; one that does not exist empties the grids.
    void CarregarProduto(int codigo);
    void btnGravarClick();
    void btnSairClick();
    // Ctrl+F12: the current assembly cloned.
    void DuplicarMontagem();
    // A click on a cell that toggles ("Inativo", "Quebra").
    void celulaClicada(GradeDetalhe* grade, const QModelIndex& indice);
    // Something is waiting in the transaction.
    bool pendente() const;
    bool gravarLinhasDigitadas();

protected:
    void screenShown() override;
    void closeEvent(QCloseEvent* evento) override;

private:
    GradeDetalhe* novaGradeLinhas(const QString& tabela, bool corte);
    void montarMontagens();
    void reabrirLinhas();
    void mostrarNomeMontagem();
    void itemDigitado(GradeDetalhe* grade, bool corte, db::Field campo);
    void recusar(GradeDetalhe* grade, const QString& coluna, const QString& texto);
    int montagemAtual() const;

    int produto_ = 0;
    QString codigoAoEntrar_;
    bool alterado_ = false;
    bool saindo_ = false;
    bool lendoItem_ = false;
};
