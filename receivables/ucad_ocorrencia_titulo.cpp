/*
 * Builds the registration screen for OCORRENCIA_TITULO rows from a declaration plus two extra
 * controls. The declaration hands the base class the table, its columns, a default and the lookup
 * class; the constructor then adds a status reference and a checkbox, tied to their columns by
 * name. Deletion is refused while IT_RECEBER_OCORRENCIA_TITULO rows still carry the code.
 */
#include "receivables/ucad_ocorrencia_titulo.h"

#include "frames/cadastros.h"
#include "services/globais.h"
#include "services/mensagens.h"
#include "services/udm.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"

namespace {

DeclaracaoCadastro declaracaoOcorrenciaTitulo()
{
    DeclaracaoCadastro d;
    d.tabela = QStringLiteral("OCORRENCIA_TITULO");
    d.rotuloDescricao = QStringLiteral("Descrição da Ocorrência do Título");
    d.classeConsulta = QStringLiteral("Tfrmcons_ocorrencia_titulo");
    d.indiceNome = QStringLiteral("IDXDESCRICAO_OCORRENCIA_TITULO");
    // SITUACAO_TITULO and RETIRA_TITULO_BANCO must be spelled exactly as in the constructor, where
    // the two controls name the same columns.
    d.campos = {QStringLiteral("DESCRICAO"), QStringLiteral("SITUACAO_TITULO"), QStringLiteral("RETIRA_TITULO_BANCO")};
    d.padroes.insert(QStringLiteral("RETIRA_TITULO_BANCO"), QStringLiteral("1"));
    return d;
}

} // namespace

Tfrmcad_ocorrencia_titulo::Tfrmcad_ocorrencia_titulo(QWidget* parent)
    : TfrmCadastroBase(QStringLiteral("frmcad_ocorrencia_titulo"), QStringLiteral("Cadastro da Ocorrência do Título..."),
                       declaracaoOcorrenciaTitulo(), parent)
{
    CampoReferencia situacao;
    situacao.cadastro = cadastros::situacaoTitulo();
    situacao.coluna = QStringLiteral("SITUACAO_TITULO");
    situacao.rotulo = QStringLiteral("Situação");
    edtsituacao_titulo = adicionarReferencia(situacao);
    edtsituacao_titulo->setObjectName(QStringLiteral("edtsituacao_titulo"));
    cbretira_titulo_banco =
        adicionarMarcador(QStringLiteral("Retira a Duplicata do Banco"), QStringLiteral("RETIRA_TITULO_BANCO"));
    cbretira_titulo_banco->setObjectName(QStringLiteral("cbretira_titulo_banco"));
}

bool Tfrmcad_ocorrencia_titulo::podeExcluir()
{
    // Occurrences name their kind; a kind in use stays.
    db::Transaction tr(dm->Interbase);
    // Only existence matters, so the query asks for a constant from at most one matching row of
    // the current company; an empty result allows the deletion.
    db::Query q(tr, QStringLiteral("SELECT FIRST 1 1 FROM IT_RECEBER_OCORRENCIA_TITULO WHERE EMPRESA = :EMPRESA "
                                   "AND OCORRENCIA_TITULO = :CADASTRO"));
    q.setInt("EMPRESA", EmpresaAtual);
    q.setInt("CADASTRO", codigoDigitado());
    q.open();
    // Read before the commit, because the query runs inside tr.
    const bool emUso = !q.isEmpty();
    tr.commit();
    if (emUso)
        MensagemAtencao(QStringLiteral("Ocorrência do Título utilizada em Títulos. Impossível excluir. Verifique..."));
    return !emUso;
}
