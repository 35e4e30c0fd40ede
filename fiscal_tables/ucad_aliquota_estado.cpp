/*
 * Builds the screen that registers a state's ICMS rates, one row of ALIQUOTA_ESTADO per state,
 * with the two-letter code as key. The declaration gives TfrmCadastroBase the table, key and
 * lookup; the constructor then adds the fields group by group and calls `montar` at the end. On
 * saving, `verificarCampos` adds one check to those of the base: the tax substitution registration
 * must be valid for the state in the same row.
 */
#include "fiscal_tables/ucad_aliquota_estado.h"

#include "services/funcoes_texto.h"
#include "services/inscricao_estadual.h"
#include "services/mensagens.h"

namespace {

DeclaracaoCadastro declaracaoAliquotaEstado()
{
    DeclaracaoCadastro d;
    d.tabela = QStringLiteral("ALIQUOTA_ESTADO");
    d.chave = QStringLiteral("ESTADO");
    d.descricao = QStringLiteral("NOME");
    d.rotuloDescricao = QStringLiteral("Nome do Estado");
    d.tipoCodigo = TipoCodigoCadastro::Texto;
    // The key is two characters of text, and both answer sizes below are kept equal to it.
    d.tamanhoCodigo = 2;
    d.rotuloCodigoObrigatorio = QStringLiteral("Sigla do Estado");
    d.classeConsulta = QStringLiteral("Tfrmcons_aliquota_estado");
    d.indiceNome = QStringLiteral("IDXNOME_ESTADO");
    d.tamanhoRespostaAbertura = 2;
    d.tamanhoRespostaPesquisa = 2;
    return d;
}

// Rates are typed with three decimals and shown with two.
ui::DataLineEdit* taxa(ui::DataLineEdit* e)
{
    e->setDisplayFormat(QStringLiteral("0.00"));
    e->setEditFormat(QStringLiteral("0.000"));
    return e;
}

} // namespace

// The order of the calls is the order of the form: a field belongs to the group opened last, so
// moving a line can move its field to another group.
Tfrmcad_aliquota_estado::Tfrmcad_aliquota_estado(QWidget* parent)
    : TfrmCadastroBase(QStringLiteral("frmcad_aliquota_estado"), QStringLiteral("Cadastro da Aliquota do Estado..."),
                       declaracaoAliquotaEstado(), parent)
{
    lbCadastro->setText(QStringLiteral("Estado"));
    auto* fcp = taxa(adicionarTexto(QStringLiteral("Alíquota FCP"), QStringLiteral("ALIQUOTA_FCP")));
    edtinscricao_estadual_st = adicionarTexto(QStringLiteral("Insc.Estadual da S.T."), QStringLiteral("INSCRICAO_ESTADUAL_ST"));
    juntarNaLinha(fcp, edtinscricao_estadual_st);
    adicionarGrupo(QStringLiteral("ICMS Venda"));
    edticms_origem_estado = taxa(adicionarTexto(QStringLiteral("Icms Origem"), QStringLiteral("ICMS_ORIGEM_ESTADO")));
    edticms_destino_estado = taxa(adicionarTexto(QStringLiteral("Icms Destino"), QStringLiteral("ICMS_DESTINO_ESTADO")));
    juntarNaLinha(edticms_origem_estado, edticms_destino_estado);
    adicionarGrupo(QStringLiteral("Alíquota Diferenciada"));
    taxa(adicionarTexto(QStringLiteral("Icms"), QStringLiteral("ALIQUOTA_DIFERENCIADA")));
    adicionarGrupo(QStringLiteral("ICMS Venda Consumidor Final"));
    auto* origemFinal = taxa(adicionarTexto(QStringLiteral("Icms Origem"), QStringLiteral("ICMS_ORIGEM_ESTADO_CONS_FINAL")));
    // This field and the next are both joined to `origemFinal`, which puts the three on one line.
    juntarNaLinha(origemFinal, taxa(adicionarTexto(QStringLiteral("Icms Origem Conv. 52/91"),
                                                   QStringLiteral("ICMS_ORIG_CONS_FINAL_CONV_5291"))));
    juntarNaLinha(origemFinal, taxa(adicionarTexto(QStringLiteral("Icms Destino"),
                                                   QStringLiteral("ICMS_DESTINO_ESTADO_CONS_FINAL"))));

    adicionarGrupo(QStringLiteral("Importação InterEstadual"));
    CampoReferencia cst;
    cst.cadastro = cadastros::tributo();
    cst.coluna = QStringLiteral("CST_ICMS_INTER_PROD_IMPORTADO");
    cst.rotulo = QStringLiteral("CST Icms");
    cst.textoPesquisaDescricao = false;
    cst.tamanhoResposta = 10;
    adicionarReferencia(cst);
    taxa(adicionarTexto(QStringLiteral("Icms Interestadual"), QStringLiteral("ALIQ_ICMS_INTER_PROD_IMPORTADO")));

    adicionarGrupo(QStringLiteral("Legislação"));
    CampoReferencia legislacao;
    legislacao.cadastro = cadastros::legislacao();
    legislacao.coluna = QStringLiteral("LEGISLACAO");
    legislacao.rotulo = QStringLiteral("Código");
    // Limits the reference to legislation of kind "Venda", so a code of another kind is not
    // accepted as a match here.
    legislacao.filtro.condicoes.append({QStringLiteral("TIPO_LANCAMENTO"), QStringLiteral("="), QStringLiteral("Venda")});
    edtlegislacao = adicionarReferencia(legislacao);
    // Closes the group first, so that the memo stands outside "Legislação".
    fecharGrupo();

    mmobservacao = adicionarMemo(QStringLiteral("Observação"), QStringLiteral("OBSERVACAO"));
    mmobservacao->setCharCase(ui::CharCase::Upper);

    // Of the rates, these two alone are made mandatory here; the others may stay blank as far as
    // this screen is concerned.
    exigirValor(edticms_origem_estado, QStringLiteral("Icms de Origem"), QStringLiteral("ICMS_ORIGEM_ESTADO"));
    exigirValor(edticms_destino_estado, QStringLiteral("Icms de Destino"), QStringLiteral("ICMS_DESTINO_ESTADO"));
    // Comes last, once the fields, groups and required values have been declared.
    montar();
}

bool Tfrmcad_aliquota_estado::verificarCampos()
{
    // The base's checks run first; when one fails, its refusal stands and no second message
    // appears.
    if (!TfrmCadastroBase::verificarCampos())
        return false;
    const QString inscricao = query1->field(QStringLiteral("INSCRICAO_ESTADUAL_ST")).asString().trimmed();
    // The registration is optional: blank, or nothing but spaces, passes without a look at the
    // state.
    if (inscricao.isEmpty())
        return true;
    const QString estado = query1->field(QStringLiteral("ESTADO")).asString().trimmed();
    // The rule depends on the state, so the same number can pass for one and fail for another.
    // Punctuation is dropped first: "12.345-6" is checked as "123456", while the field keeps what
    // was typed.
    if (!ValidarInscricaoEstadual(estado, ExtrairAlfanumericos(inscricao))) {
        MensagemAtencao(QStringLiteral("Inscrição Estadual da S.T. Inválida. Vefique..."));
        focar(edtinscricao_estadual_st);
        return false;
    }
    return true;
}
