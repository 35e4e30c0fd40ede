#pragma once
// The tax fields of an item that the product and material screens share: the
// ICMS situation and its legislation, the operation natures, the NCM with its
// CEST, the PIS, COFINS and IPI situations, the CENQ, the ICMS relief reason
// and the fiscal benefit. An NCM chosen, or typed and not active, takes the
// CEST with it; a CEST is taken only when related to the NCM.
#include <QString>
#include <QVariant>

#include "frames/cadastros.h"

#include <functional>

class QFormLayout;
class QWidget;
class TfrmCadastroBase;
namespace ui {
class DataCodeEdit;
class DataLineEdit;
}

struct CamposFiscaisItem {
    ui::DataCodeEdit* edttributo = nullptr;
    ui::DataCodeEdit* edtlegislacao = nullptr;
    ui::DataCodeEdit* edtnatureza_operacao = nullptr;
    ui::DataCodeEdit* edtnatureza_operacao_entrada = nullptr;
    ui::DataCodeEdit* edtclassificacao_fiscal = nullptr;
    ui::DataCodeEdit* edttributo_pis = nullptr;
    ui::DataCodeEdit* edttributo_cofins = nullptr;
    ui::DataCodeEdit* edttributo_ipi = nullptr;
    ui::DataCodeEdit* edtcenq = nullptr;
    ui::DataCodeEdit* edtmotivo_desoneracao_icms = nullptr;
    ui::DataCodeEdit* edtcest = nullptr;
    ui::DataCodeEdit* edtbeneficio_fiscal = nullptr;
    ui::DataLineEdit* edtobservacao_faturamento_produto = nullptr;
};

// Adds the fields to the screen: the situations, natures, NCM, PIS, COFINS
// and IPI to `primeira`, the CENQ, relief reason, CEST, benefit, rates, base
// reductions and the invoice remark to `segunda`, which stays the destination.
CamposFiscaisItem AdicionarCamposFiscaisItem(TfrmCadastroBase& tela, QFormLayout* primeira, QFormLayout* segunda);

// A unit of measure field (F4 its lookup, F3 its registration): a unit typed
// is taken in capitals when the company has it; otherwise "<nomeUnidade>
// do <nomeItem> não Informado ou Inexistente" refuses it, the typing kept in
// the field with the focus. Emptied, the column is emptied without a word
// (the save asks for the unit).
ui::DataCodeEdit* AdicionarUnidadeItem(TfrmCadastroBase& tela, const QString& coluna, const QString& rotulo,
                                       const QString& nomeItem,
                                       const QString& nomeUnidade = QStringLiteral("Unidade de Medida"));

// A code numbered within the row of another field's table (a subgroup within
// its group): read with the parent shown, emptied when the parent has no such
// row, its lookup listing the parent's rows or, while no stored parent is
// shown, every row with its parent.
struct DeclaracaoSubclasseItem {
    QString colunaPai, coluna;       // the item's columns: "GRUPO", "SUBGRUPO"
    CadastroCodigo pai;              // the parent's registry
    QString tabela;                  // "SUBGRUPO_PRODUTO", keyed by EMPRESA, colunaPaiTabela, CADASTRO
    QString colunaPaiTabela;         // "GRUPO"
    QString indice;                  // the lookups' description index
    QString consultaDoPai;           // lookup of one parent's rows (empty: always consultaGeral)
    QString consultaGeral;           // lookup of every row with its parent
    QString telaCadastro;            // F3
    QString rotulo = QStringLiteral("SubGrupo"); // the field's caption, in its refusal
    // The general lookup's choice sets the parent as well (else the choice is
    // read with the parent shown).
    bool escolhaDefinePai = true;
    // TextoPesquisa of the one-parent lookup.
    std::function<QString()> textoPesquisaDoPai;
};

// The field, bound to the screen's row; nomeObjeto names the widget. A code
// typed that has no row under the parent shown is refused where it is typed,
// the typing kept. The parent's field calls the returned rule `reler` after
// it changed.
struct CampoSubclasseItem {
    ui::DataCodeEdit* campo = nullptr;
    std::function<void()> reler; // read again with the parent shown; emptied when none
};
CampoSubclasseItem CriarSubclasseItem(TfrmCadastroBase& tela, QWidget* pai, const QString& nomeObjeto,
                                      const DeclaracaoSubclasseItem& declaracao, ui::DataCodeEdit* campoPai);
// The product's subgroup within its group (SUBGRUPO under GRUPO).
DeclaracaoSubclasseItem SubgrupoProdutoItem();

// The SPED item type (0 is a type), its genre and the service list, added to
// the screen's current form; aoSairTipo runs when the type field is left.
struct CamposSpedItem {
    ui::DataCodeEdit* edttipo_item_produto = nullptr;
    ui::DataCodeEdit* edtgenero_item_produto = nullptr;
    ui::DataCodeEdit* edtlista_servico = nullptr;
};
CamposSpedItem AdicionarCamposSpedItem(TfrmCadastroBase& tela,
                                       std::function<void(const QVariant& tipo)> aoSairTipo = {});

// An account of the chart of accounts ("##.##.##.##.###", dots stored).
ui::DataCodeEdit* AdicionarPlanoContasItem(TfrmCadastroBase& tela, const QString& coluna, const QString& rotulo);
