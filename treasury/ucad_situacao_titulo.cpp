/*
 * Describes the SITUACAO_TITULO table to TfrmCadastroBase and adds the form's own check boxes. The
 * declaration is built first, because the base constructor takes it as an argument. The
 * constructor body then ties two flag columns to check boxes and gets the third box from
 * AdicionarInativo.
 */
#include "treasury/ucad_situacao_titulo.h"

#include "treasury/campos_tesouraria.h"
#include "treasury/uso_cadastros.h"

namespace {

DeclaracaoCadastro declaracaoSituacaoTitulo()
{
    DeclaracaoCadastro d;
    d.tabela = QStringLiteral("SITUACAO_TITULO");
    d.rotuloDescricao = QStringLiteral("Descrição da Situação do Título");
    d.classeConsulta = QStringLiteral("Tfrmcons_situacao_titulo");
    d.indiceNome = QStringLiteral("IDXDESCRICAO_SITUACAO_TITULO");
    d.campos = {QStringLiteral("DESCRICAO"), QStringLiteral("NAO_LISTAR_REL_FINANCEIROS"),
                QStringLiteral("NAO_LISTA_PREVISAO_FLUXO_CAIXA"), QStringLiteral("INATIVO")};
    // mid(1) skips DESCRICAO, so the three flags after it default to "1". This depends on
    // DESCRICAO staying first, and a field appended to the list would get the same default.
    for (const QString& flag : d.campos.mid(1))
        d.padroes.insert(flag, QStringLiteral("1"));
    // The usage query runs in the transaction it is handed, and a null code reaches it as 0.
    d.usoRegistro = [](db::Transaction& tr, const QVariant& codigo) {
        return UsoSituacaoTitulo(tr, codigo.toInt());
    };
    return d;
}

} // namespace

Tfrmcad_situacao_titulo::Tfrmcad_situacao_titulo(QWidget* parent)
    : TfrmCadastroBase(QStringLiteral("frmcad_situacao_titulo"), QStringLiteral("Cadastro da Situação do Título..."),
                       declaracaoSituacaoTitulo(), parent)
{
    cbnao_listar_relatorios_financeiros = adicionarMarcador(QStringLiteral("Não Listar nos Relatórios Financeiros"),
                                                            QStringLiteral("NAO_LISTAR_REL_FINANCEIROS"));
    cbnao_listar_relatorios_financeiros->setObjectName(QStringLiteral("cbnao_listar_relatorios_financeiros"));
    cbnao_lista_previsao_fluxo_caixa = adicionarMarcador(QStringLiteral("Não Listar na Previsão do Fluxo de Caixa"),
                                                         QStringLiteral("NAO_LISTA_PREVISAO_FLUXO_CAIXA"));
    cbnao_lista_previsao_fluxo_caixa->setObjectName(QStringLiteral("cbnao_lista_previsao_fluxo_caixa"));
    cbinativo = AdicionarInativo(*this);
}
