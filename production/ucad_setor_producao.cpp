/*
 * Sets up the sector form, whose key is a short text instead of a number, and adds an edit for the
 * sector's order. The declaration also carries the lookup of tables that still name a sector,
 * which has to search by text and by number. For a new record valoresPadrao proposes the next free
 * place at the end of the order.
 */
#include "production/ucad_setor_producao.h"

#include "platform/db/query.h"
#include "production/controle_producao_diaria.h"
#include "services/globais.h"

namespace {

DeclaracaoCadastro declaracaoSetorProducao()
{
    DeclaracaoCadastro d;
    d.tabela = QStringLiteral("SETOR");
    d.tipoCodigo = TipoCodigoCadastro::Texto;
    d.tamanhoCodigo = 2;
    d.rotuloDescricao = QStringLiteral("Descrição do Setor");
    d.rotuloCodigoObrigatorio = QStringLiteral("Código do Setor");
    d.classeConsulta = QStringLiteral("Tfrmcons_setor_producao");
    d.indiceNome = QStringLiteral("IDXDESCRICAO_SETOR");
    d.textoPesquisaDescricao = false;
    d.campos = {QStringLiteral("DESCRICAO"), QStringLiteral("ORDEM")};
    // Products, their compositions and formulas, drawings and materials
    // name sectors by code.
    d.usoRegistro = [](db::Transaction& tr, const QVariant& codigo) {
        // Each pair is a table and a column holding the text code. One table appears three times
        // because it names a sector in three separate columns.
        QStringList usos = TabelasQueUsam(tr,
                              {{QStringLiteral("PRODUTO_TEMPO_SETOR"), QStringLiteral("SETOR")},
                               {QStringLiteral("PRODUTO_COMPOSICAO"), QStringLiteral("SETOR")},
                               {QStringLiteral("PRODUTO_SUBCONJUNTO_COMPOSICAO"), QStringLiteral("SETOR_CHAPA")},
                               {QStringLiteral("PRODUTO_SUBCONJUNTO_COMPOSICAO"), QStringLiteral("SETOR_TINTA")},
                               {QStringLiteral("PRODUTO_SUBCONJUNTO_COMPOSICAO"), QStringLiteral("SETOR_BORRACHA")},
                               {QStringLiteral("DESENHO"), QStringLiteral("SETOR")},
                               {QStringLiteral("PRODUTO"), QStringLiteral("SETOR_PRODUCAO")},
                               {QStringLiteral("IT_ORDEM_PRODUCAO_SETOR"), QStringLiteral("SETOR")}},
                              codigo);
        // Daily controls keep the sector as a number ("1" and "01" name sector 1).
        if (const std::optional<int> n = SetorNumerico(codigo.toString()))
            usos << TabelasQueUsam(tr, {{QStringLiteral("CONTROLE_PRODUCAO_DIARIA"), QStringLiteral("SETOR")}}, *n);
        // A code that SetorNumerico cannot turn into a number skips the daily controls, so the
        // list then holds just the matches by text.
        return usos;
    };
    return d;
}

} // namespace

Tfrmcad_setor_producao::Tfrmcad_setor_producao(QWidget* parent)
    : TfrmCadastroSimples(QStringLiteral("frmcad_setor_producao"), QStringLiteral("Cadastro dos Setores de Produção..."),
                          declaracaoSetorProducao(), parent)
{
    edtdescricao->setMaximumLength(50);
    edtordem = adicionarTexto(QStringLiteral("Ordem"), QStringLiteral("ORDEM"));
    edtordem->setObjectName(QStringLiteral("edtordem"));
    edtordem->setDisplayFormat(QStringLiteral("0"));
    edtordem->setMaximumLength(6);
    montar();
}

void Tfrmcad_setor_producao::valoresPadrao(db::RecordSet& registro)
{
    // The new sector goes last in the production sequence.
    trquery1->ensureActive();
    // Limited to the current company, so each company has its own sequence.
    db::Query q(*trquery1, QStringLiteral("SELECT MAX(ORDEM) FROM SETOR WHERE EMPRESA = :EMPRESA"));
    q.setInt(QStringLiteral("EMPRESA"), EmpresaAtual);
    q.open();
    // MAX over no rows still returns one row, holding null. That counts as 0, so the first sector
    // gets 1; with a highest order of 7 the next gets 8.
    registro.field(QStringLiteral("ORDEM")).setInt((q.eof() || q.field(0).isNull() ? 0 : q.field(0).asInt()) + 1);
}
