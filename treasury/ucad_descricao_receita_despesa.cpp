/*
 * Describes the DESCRICAO_RECEITA_DESPESA table to the shared registration form, which works from
 * that declaration alone, since the class adds no field or check of its own.
 */
#include "treasury/ucad_descricao_receita_despesa.h"

#include "treasury/uso_cadastros.h"

namespace {

DeclaracaoCadastro declaracaoDescricaoReceitaDespesa()
{
    DeclaracaoCadastro d;
    d.tabela = QStringLiteral("DESCRICAO_RECEITA_DESPESA");
    // Switches off the per-company default that the payment form and collection instruction
    // declarations leave untouched.
    d.porEmpresa = false;
    d.rotuloDescricao = QStringLiteral("Descrição da Receita/Despesa");
    d.classeConsulta = QStringLiteral("Tfrmcons_descricao_receita_despesa");
    d.indiceNome = QStringLiteral("IDXDESCRICAO_RECEITA_DESPESA");
    d.campos = {QStringLiteral("DESCRICAO")};
    // toInt turns a null or non-numeric code into 0.
    d.usoRegistro = [](db::Transaction& tr, const QVariant& codigo) {
        return UsoDescricaoReceitaDespesa(tr, codigo.toInt());
    };
    return d;
}

} // namespace

Tfrmcad_descricao_receita_despesa::Tfrmcad_descricao_receita_despesa(QWidget* parent)
    : TfrmCadastroBase(QStringLiteral("frmcad_descricao_receita_despesa"),
                       QStringLiteral("Cadastro de Descrição das Receitas/Despesas..."),
                       declaracaoDescricaoReceitaDespesa(), parent)
{
}
