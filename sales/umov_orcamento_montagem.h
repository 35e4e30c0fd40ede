#pragma once
// "Orçamento - Montagem": a quote item broken down into cuts, pieces and
// services copied from one of the product's assembly models, priced, marked
// up, discounted and handed back to the item as its unit value.
//
// The rows are written in the quote's transaction under a savepoint taken
// when the screen is created. After "Voltar", and after "Sair" or Esc once
// something was written (escreveuItem()), the caller stores the item and
// calls concluir(); otherwise the rows are undone with the screen.
#include "frames/grade_detalhe.h"
#include "frames/ponto_salvamento.h"
#include "platform/ui/screen.h"
#include "sales/montagem_orcamento.h"

#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QToolButton;

class Tfrmmov_orcamento_montagem : public ui::Screen {
    Q_OBJECT
public:
    // The item being assembled (EmpresaAtual, OrcamentoAtual, SequenciaDocumento,
    // MateriaPrimaAtual and ProdutoMontagemAtual set by the caller).
    Tfrmmov_orcamento_montagem(db::Transaction& transacao, ItemOrcamento& item, QWidget* parent = nullptr);
    ~Tfrmmov_orcamento_montagem() override;

    QLineEdit* edtcodigo = nullptr;
    QLineEdit* edtdescricao = nullptr;
    QLineEdit* edtmontagem = nullptr;
    QToolButton* btnmontagem = nullptr;
    QLineEdit* edtdescricao_montagem = nullptr;
    QTabWidget* pc = nullptr;
    QLabel* lblcorte = nullptr;
    QLabel* lblpecas = nullptr;
    QLabel* lblservico = nullptr;
    GradeDetalhe* dbcorte = nullptr;
    GradeDetalhe* dbpecas = nullptr;
    GradeDetalhe* dbservico = nullptr;
    QLineEdit* edttotal_corte = nullptr;
    QLineEdit* edttotal_pecas = nullptr;
    QLineEdit* edtsub_total_materiais = nullptr;
    QLineEdit* edtmarkup = nullptr;
    QLineEdit* edtsub_total_markup = nullptr;
    QLineEdit* edtpercentual_desconto = nullptr;
    QLineEdit* edttotal_desconto = nullptr;
    QLineEdit* edttotal_servico = nullptr;
    QLineEdit* edttotal_acrescimo = nullptr;
    QLineEdit* edttotal = nullptr;
    QLineEdit* edttotal_peso = nullptr;
    QLineEdit* edttotal_peso_quebra = nullptr;
    QPushButton* btnvoltar = nullptr;
    QPushButton* btnsair = nullptr;

    // Copies model m into the item's lists (asking first when they have rows).
    void CarregarMontagemPadrao(int modelo);
    // The footer recomputed and written into the item.
    void TotalizarMontagem();
    // A footer edit left (the rules of leaving it).
    void sairRodape(QLineEdit* campo);
    // The model code edit left with the text typed.
    void sairMontagem();
    // F4 in the model code: the model lookup.
    void pesquisarMontagem();
    // A click on the breakage column of a cut row.
    void alternarQuebra(int linha);
    void btnvoltarClick();
    void btnsairClick();
    // "Sair", Esc or the window closed: ProdutoMontagemAtual cleared, pending
    // grid edits dropped; what was stored and written into the item stays.
    void reject() override;
    // Values were written into the item (a model copied, a row stored or
    // deleted, a footer changed).
    bool escreveuItem() const { return escreveuItem_; }
    // The rows are kept: the caller stored the item with them.
    void concluir();

protected:
    void screenShown() override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    struct Lista;
    void montarGrade(Lista& lista);
    void reabrirListas();
    void excluirListas();
    bool listasComLinhas() const;
    void copiarModelo(int modelo);
    void materialDigitado(Lista& lista, db::Field campo);
    void calcularTotalLinha(Lista& lista);
    void resomar(Lista& lista);
    void somarPesos();
    void mostrarRodape(const TotaisMontagem& t);
    double valorRodape(const QLineEdit* campo) const;
    void mostrarMaterialAtual(Lista& lista);

    db::Transaction& tr_;
    ItemOrcamento& item_;
    bool escreveuItem_ = false;
    bool fechando_ = false;
    std::optional<PontoSalvamento> ponto_;
    std::unique_ptr<Lista> corte_, pecas_, servico_;
    QString montagemAoEntrar_;
    bool lendoMaterial_ = false;
    bool carregando_ = false;
};
