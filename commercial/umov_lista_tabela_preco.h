#pragma once
// Price lists: the list's number, validity, state and packaging, its items
// with freight, laminate and tax substitution and the totals built from
// them, and fourteen lines of sales conditions; a list is copied into a new
// one, printed or mailed as PDF.
#include "commercial/regras_commercial.h"
#include "frames/grade_detalhe.h"
#include "parties/campos_parte.h"

class QDialog;
class QRadioButton;

// "Selecione a Impressão...": the order of the printed items; "&Imprimir"
// leaves "Cadastro" or "Descrição" in FiltroPesquisa.
class Tfrmmov_lista_tabela_preco_ordenacao_impressao : public ui::Screen {
    Q_OBJECT
public:
    explicit Tfrmmov_lista_tabela_preco_ordenacao_impressao(QWidget* parent = nullptr);
    QRadioButton* rbdescricao = nullptr;
    QRadioButton* rbcadastro = nullptr;
    QPushButton* btnImprimir = nullptr;
    QPushButton* btnSair = nullptr;
};

class Tfrmmov_lista_tabela_preco : public TfrmCadastroBase {
    Q_OBJECT
public:
    explicit Tfrmmov_lista_tabela_preco(QWidget* parent = nullptr);

    ui::DataLineEdit* edtdata_vigencia = nullptr;
    ui::DataLineEdit* edtnumero_lista = nullptr;
    ui::DataComboBox* cbestado = nullptr;
    ui::DataLineEdit* edtvalor_embalagem = nullptr;
    GradeDetalhe* dbproduto = nullptr;
    QList<ui::DataLineEdit*> observacoes;
    ui::DataCheckBox* cbinativo = nullptr;
    QPushButton* btnnovo = nullptr;
    QPushButton* btnImprimir = nullptr;
    QPushButton* btnemail = nullptr;

    // "Novo": the shown list copied into a new one.
    void copiar();
    // "&Imprimir" and "E-mail" (pelaGravacao: the question after a save).
    void imprimir(bool pelaGravacao = false);
    void enviarEmail();
    // The item's amounts after the cell was left (or the base typed).
    void recalcularItem(CelulaListaPreco celula);

protected:
    void prepararTela() override;
    void registroCarregado() override;
    bool verificarCampos() override;
    void excluirDetalhes(db::Transaction& tr) override;
    void aposGravar(const QVariant& codigo) override;
    QString referenciaLog(const QVariant& codigo) const override;
    QString observacaoLog() const override;

private:
    void montarItens();
    // The order chosen ("Descrição" or "Cadastro"); the list saved first when asked.
    QString perguntarOrdem();
    QVariant lerProduto(const QString& texto);
    std::unique_ptr<db::Transaction> trproduto_;
    ValoresCarregados valoresCarregados_;
};
