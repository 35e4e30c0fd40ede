/*
 * Registers production drawings and ties a drawing to a production lot. Most of the work is done
 * by the simple registration base, which gets a declaration of the table and its fields and then
 * the controls added by the constructor. Before a save, verificarCampos checks that the lot typed
 * exists and has the drawing's reference. After the drawing is written, the aposEscrever hook
 * passes its revision to that lot. Both use the screen's transaction, trquery1, and both do
 * nothing more when no lot is given.
 */
#include "production/ucad_desenho_producao.h"

#include "platform/db/query.h"
#include "production/programacao_lote.h"
#include "services/globais.h"
#include "services/mensagens.h"

namespace {

// Tells the base what to store and how to look it up. The fields listed here are the ones the
// controls are bound to and the ones the check and the hook read back from query1, so a new
// control needs its column here as well.
DeclaracaoCadastro declaracaoDesenhoProducao()
{
    DeclaracaoCadastro d;
    d.tabela = QStringLiteral("DESENHO");
    d.tipoCodigo = TipoCodigoCadastro::Texto;
    d.tamanhoCodigo = 10;
    d.rotuloDescricao = QStringLiteral("Descrição do Desenho");
    d.rotuloCodigoObrigatorio = QStringLiteral("Cadastro do Desenho");
    d.classeConsulta = QStringLiteral("Tfrmcons_desenho_producao");
    d.indiceNome = QStringLiteral("IDXDESCRICAO_DESENHO");
    d.campos = {QStringLiteral("DESCRICAO"),  QStringLiteral("REVISAO"),    QStringLiteral("DATA_REVISAO"),
                QStringLiteral("SETOR"),      QStringLiteral("REFERENCIA"), QStringLiteral("LOTE_PRODUCAO")};
    // A drawing a product lists stays.
    d.usoRegistro = [](db::Transaction& tr, const QVariant& codigo) {
        // The drawing's code is searched for in the DESENHO column of the products' drawing lists,
        // so a drawing found there counts as in use.
        return TabelasQueUsam(tr, {{QStringLiteral("PRODUTO_DESENHO"), QStringLiteral("DESENHO")}}, codigo);
    };
    return d;
}

} // namespace

Tfrmcad_desenho_producao::Tfrmcad_desenho_producao(QWidget* parent)
    : TfrmCadastroSimples(QStringLiteral("frmcad_desenho_producao"),
                          QStringLiteral("Cadastro dos Desenhos de Produção..."), declaracaoDesenhoProducao(), parent)
{
    edtdescricao->setMaximumLength(50);
    edtnumero_revisao = adicionarTexto(QStringLiteral("Nº Revisão"), QStringLiteral("REVISAO"), ui::CharCase::Normal);
    edtnumero_revisao->setObjectName(QStringLiteral("edtnumero_revisao"));
    edtnumero_revisao->setMaximumWidth(80);
    edtdata_revisao = adicionarTexto(QStringLiteral("Data Revisão"), QStringLiteral("DATA_REVISAO"));
    edtdata_revisao->setObjectName(QStringLiteral("edtdata_revisao"));
    edtdata_revisao->setEditMask(QStringLiteral("!99/99/0000;1;_"));
    edtdata_revisao->setMaximumWidth(90);
    // Puts the date beside the revision number, so both controls must exist by this point.
    juntarNaLinha(edtnumero_revisao, edtdata_revisao);

    CampoReferencia setor;
    setor.cadastro = cadastros::setorProducao();
    setor.coluna = QStringLiteral("SETOR");
    setor.rotulo = QStringLiteral("Setor");
    setor.textoPesquisaDescricao = false;
    // Sector codes are short texts such as "MT", and the lookup's answer is limited to that
    // length.
    setor.tamanhoResposta = 2;
    edtsetor = adicionarReferencia(setor);
    edtsetor->setObjectName(QStringLiteral("edtsetor"));

    CampoReferencia referencia;
    referencia.cadastro = cadastros::referencia();
    referencia.coluna = QStringLiteral("REFERENCIA");
    referencia.rotulo = QStringLiteral("Referência");
    referencia.textoPesquisaDescricao = false;
    referencia.tamanhoResposta = 18;
    edtreferencia = adicionarReferencia(referencia);
    edtreferencia->setObjectName(QStringLiteral("edtreferencia"));

    edtlote_producao =
        adicionarTexto(QStringLiteral("Lote Produção"), QStringLiteral("LOTE_PRODUCAO"), ui::CharCase::Normal);
    edtlote_producao->setObjectName(QStringLiteral("edtlote_producao"));
    edtlote_producao->setMaximumWidth(90);

    // The lot named takes the revision in the same step as the drawing.
    query1->aposEscrever = [this](bool) {
        const int lote = query1->field(QStringLiteral("LOTE_PRODUCAO")).asInt();
        // An empty lot reads as 0: the drawing is saved alone and no lot changes.
        if (lote <= 0)
            return;
        // Runs on the screen's own transaction, so the drawing and the lot's list are kept or
        // undone together. Saving GOLA with revision 2 and lot 8 leaves GOLA at 2 in the list of
        // lot 8.
        AtualizarRevisaoDesenhoLote(*trquery1, EmpresaAtual, lote,
                                    query1->field(QStringLiteral("CADASTRO")).asString().trimmed(),
                                    query1->field(QStringLiteral("REVISAO")).asInt(),
                                    query1->field(QStringLiteral("DATA_REVISAO")).value());
    };
}

bool Tfrmcad_desenho_producao::verificarCampos()
{
    // The base checks go first, and the lot is not looked up if one of them fails.
    if (!TfrmCadastroSimples::verificarCampos())
        return false;
    // Moves what is still in the controls into query1. Without it the checks below could judge the
    // values from before the last edit.
    dsquery->storeAll();
    const int lote = query1->field(QStringLiteral("LOTE_PRODUCAO")).asInt();
    if (lote <= 0)
        return true;
    trquery1->ensureActive();
    // The LEFT JOIN keeps a lot whose reference has no row in REFERENCIA. With an inner join such
    // a lot would be reported as missing, when only its description is.
    db::Query q(*trquery1, QStringLiteral("SELECT L.REFERENCIA, R.DESCRICAO FROM LOTE L LEFT JOIN REFERENCIA R "
                                          "ON R.EMPRESA = L.EMPRESA AND R.REFERENCIA = L.REFERENCIA "
                                          "WHERE L.EMPRESA = :EMPRESA AND L.NUMERO = :NUMERO"));
    q.setInt(QStringLiteral("EMPRESA"), EmpresaAtual);
    q.setInt(QStringLiteral("NUMERO"), lote);
    q.open();
    if (q.eof()) {
        MensagemAtencao(QStringLiteral("Não há nenhuma Programação com o Nº do Lote %1. Verifique...").arg(lote));
        focar(edtlote_producao);
        return false;
    }
    const QString referenciaLote = q.field(0).asString().trimmed();
    const QString referencia = query1->field(QStringLiteral("REFERENCIA")).asString().trimmed();
    // Both sides are trimmed, so padding does not count as a difference. A drawing without a
    // reference does not match a lot that has one and is refused as well.
    if (referenciaLote != referencia) {
        MensagemAtencao(QStringLiteral("A Programação do Lote Nº %1 possuí a Referência %2 %3\r"
                                       "O Desenho %4 %5 utiliza a Referência %6 %7. Verifique...")
                            .arg(lote)
                            .arg(referenciaLote, q.field(1).asString().trimmed(),
                                 query1->field(QStringLiteral("CADASTRO")).asString().trimmed(),
                                 query1->field(QStringLiteral("DESCRICAO")).asString().trimmed(), referencia,
                                 edtreferencia->descriptionText().trimmed()));
        // The cursor goes to the lot and not to the reference, as in the refusal above.
        focar(edtlote_producao);
        return false;
    }
    return true;
}
