/*
 * Builds the collection instruction screen on top of the base form, from a declaration of its
 * table and columns. One box, the commission reduction, governs the percentage field: it decides
 * whether the field is visible and whether verificarCampos demands a value. Visibility is
 * recomputed from that box at construction, on clicks and after each row load, so no separate
 * state has to be kept in step.
 */
#include "treasury/ucad_instrucao_cobranca.h"

#include "services/mensagens.h"
#include "treasury/campos_tesouraria.h"
#include "treasury/uso_cadastros.h"

#include <QFormLayout>

namespace {

DeclaracaoCadastro declaracaoInstrucaoCobranca()
{
    DeclaracaoCadastro d;
    d.tabela = QStringLiteral("INSTRUCAO_COBRANCA");
    d.rotuloDescricao = QStringLiteral("Descrição da Instrução de Cobrança");
    d.classeConsulta = QStringLiteral("Tfrmcons_instrucao_cobranca");
    d.indiceNome = QStringLiteral("IDXDESCRICAO_INSTRUCAO_COBRANCA");
    d.campos = {QStringLiteral("DESCRICAO"),
                QStringLiteral("SITUACAO_TITULO"),
                QStringLiteral("GERA_BOLETO_BANCARIO"),
                QStringLiteral("PERMITE_DESCONTAR_TITULO_BANCO"),
                QStringLiteral("VENDA_CARTAO_CREDITO"),
                QStringLiteral("DESCONTA_PERCENTUAL_COMISSAO"),
                QStringLiteral("PERCENTUAL_COMISSAO_DESCONTO")};
    // Depends on the order of the list above: mid(2, 4) takes indexes 2 to 5, from
    // GERA_BOLETO_BANCARIO to DESCONTA_PERCENTUAL_COMISSAO, and starts them as "1". A column
    // inserted before or among them shifts the range, so the numbers must be adjusted with it.
    for (const QString& flag : d.campos.mid(2, 4))
        d.padroes.insert(flag, QStringLiteral("1"));
    d.usoRegistro = [](db::Transaction& tr, const QVariant& codigo) {
        return UsoInstrucaoCobranca(tr, codigo.toInt());
    };
    return d;
}

} // namespace

Tfrmcad_instrucao_cobranca::Tfrmcad_instrucao_cobranca(QWidget* parent)
    : TfrmCadastroBase(QStringLiteral("frmcad_instrucao_cobranca"),
                       QStringLiteral("Cadastro da Instrução de Cobrança..."), declaracaoInstrucaoCobranca(), parent)
{
    // The reference links SITUACAO_TITULO to the title situation register; the description beside
    // the code gets its own object name and hint.
    CampoReferencia situacao;
    situacao.cadastro = cadastros::situacaoTitulo();
    situacao.coluna = QStringLiteral("SITUACAO_TITULO");
    situacao.rotulo = QStringLiteral("Situação");
    edtsituacao_titulo = adicionarReferencia(situacao);
    edtsituacao_titulo->descriptionEdit()->setObjectName(QStringLiteral("edtdescricao_situacao_titulo"));
    edtsituacao_titulo->descriptionEdit()->setToolTip(QStringLiteral("Descrição da Situação do Título"));

    cbgera_boleto_bancario =
        adicionarMarcador(QStringLiteral("Gera Boleto Bancário"), QStringLiteral("GERA_BOLETO_BANCARIO"));
    cbpermite_descontar_titulo_banco = adicionarMarcador(QStringLiteral("Permite Descontar Títulos no Banco"),
                                                         QStringLiteral("PERMITE_DESCONTAR_TITULO_BANCO"));
    cbvenda_cartao_credito =
        adicionarMarcador(QStringLiteral("Venda Efetuada no Cartão de Crédito"), QStringLiteral("VENDA_CARTAO_CREDITO"));
    cbdesconta_percentual_comissao = adicionarMarcador(QStringLiteral("Abate Percentual sobre Comissão do Representante"),
                                                       QStringLiteral("DESCONTA_PERCENTUAL_COMISSAO"));
    cbgera_boleto_bancario->setObjectName(QStringLiteral("cbgera_boleto_bancario"));
    cbpermite_descontar_titulo_banco->setObjectName(QStringLiteral("cbpermite_descontar_titulo_banco"));
    cbvenda_cartao_credito->setObjectName(QStringLiteral("cbvenda_cartao_credito"));
    cbdesconta_percentual_comissao->setObjectName(QStringLiteral("cbdesconta_percentual_comissao"));
    edtpercentual_comissao_desconto =
        AdicionarValor(*this, QStringLiteral("%  Abatimento"), QStringLiteral("PERCENTUAL_COMISSAO_DESCONTO"));
    edtpercentual_comissao_desconto->setDisplayFormat(QStringLiteral("0.00"));
    // Visibility depends on the commission box alone; a click on the card sale box merely
    // recomputes it.
    for (ui::DataCheckBox* caixa : {cbdesconta_percentual_comissao, cbvenda_cartao_credito})
        connect(caixa, &QCheckBox::clicked, this, [this] { mostrarPercentual(); });
    mostrarPercentual();
}

void Tfrmcad_instrucao_cobranca::mostrarPercentual()
{
    formulario()->setRowVisible(edtpercentual_comissao_desconto, cbdesconta_percentual_comissao->isChecked());
}

void Tfrmcad_instrucao_cobranca::registroCarregado()
{
    // Setting the boxes from a loaded row emits no clicked signal, so the percentage row has to be
    // refreshed here.
    mostrarPercentual();
}

bool Tfrmcad_instrucao_cobranca::verificarCampos()
{
    if (!TfrmCadastroBase::verificarCampos())
        return false;
    // Without the reduction no percentage is required, and whatever the hidden field holds is
    // neither checked nor cleared by this method.
    if (!cbdesconta_percentual_comissao->isChecked())
        return true;
    // An empty percentage is refused; 0 is a percentage.
    const db::Field percentual = query1->field(QStringLiteral("PERCENTUAL_COMISSAO_DESCONTO"));
    if (CampoTextoObrigatorio(percentual.asString(),
                              QStringLiteral("Percentual da Comissão à descontar"))) {
        // The field is on screen at this point, because the same ticked box that requires it also
        // shows it, so the focus has somewhere to go.
        focar(edtpercentual_comissao_desconto);
        return false;
    }
    return true;
}
