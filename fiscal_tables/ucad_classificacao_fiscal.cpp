#include "fiscal_tables/ucad_classificacao_fiscal.h"

#include "frames/formularios.h"
#include "services/globais.h"
#include "services/mensagens.h"
#include "platform/db/query.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace {

const QString ncmReservado = QStringLiteral("9999.99.99");

DeclaracaoCadastro declaracaoClassificacao()
{
    DeclaracaoCadastro d;
    d.tabela = QStringLiteral("CLASSIFICACAO_FISCAL");
    d.porEmpresa = false;
    d.tipoCodigo = TipoCodigoCadastro::Texto;
    d.tamanhoCodigo = 12;
    d.rotuloDescricao = QStringLiteral("Descrição da Classificação Fiscal");
    d.rotuloCodigoObrigatorio = QStringLiteral("Código NCM");
    d.classeConsulta = QStringLiteral("Tfrmcons_classificacao_fiscal");
    d.indiceNome = QStringLiteral("IDXDESCRICAO_CLASSIFICACAO");
    d.textoPesquisaDescricao = false;
    d.tamanhoRespostaAbertura = 25;
    d.commitRetaining = true;
    d.novoRegistroSomentePeloBotao = true;
    d.codigoNovoModoDois = true;
    return d;
}

ui::DataLineEdit* numero(ui::DataLineEdit* e)
{
    e->setDisplayFormat(QStringLiteral(",0.00"));
    e->setEditFormat(QStringLiteral("0.00"));
    return e;
}

QString estadoRepetido(const QString& estado)
{
    return QStringLiteral("O Estado %1 já possui alíquotas para este NCM. Verifique...").arg(estado);
}

} // namespace

Tfrmcad_classificacao_fiscal::Tfrmcad_classificacao_fiscal(QWidget* parent)
    : TfrmCadastroBase(QStringLiteral("frmcad_classificacao_fiscal"),
                       QStringLiteral("Cadastro da Classificação Fiscal dos Produtos ( NCM )"),
                       declaracaoClassificacao(), parent)
{
    lbCadastro->setText(QStringLiteral("Código NCM"));
    edtexcessao_fiscal = adicionarTexto(QStringLiteral("Exceção Fiscal"), QStringLiteral("EXCESSAO_FISCAL"));

    CampoReferencia legislacao;
    legislacao.cadastro = cadastros::legislacao();
    legislacao.coluna = QStringLiteral("LEGISLACAO");
    legislacao.rotulo = QStringLiteral("Legislação");
    legislacao.filtro.condicoes.append({QStringLiteral("TIPO_LANCAMENTO"), QStringLiteral("="), QStringLiteral("Venda")});
    adicionarReferencia(legislacao);

    numero(adicionarTexto(QStringLiteral("Redução base de cálculo"), QStringLiteral("REDUCAO_BASE_PIS_COFINS")));
    numero(adicionarTexto(QStringLiteral("Alíquota Pis"), QStringLiteral("ALIQUOTA_DIFERENCIADA_PIS")));
    numero(adicionarTexto(QStringLiteral("Alíquota Cofins"), QStringLiteral("ALIQUOTA_DIFERENCIADA_COFINS")));
    adicionarTexto(QStringLiteral("Un. Tributável"), QStringLiteral("UNIDADE_TRIBUTAVEL"))->setReadOnly(true);
    adicionarTexto(QStringLiteral("Un. Exportação"), QStringLiteral("UNIDADE_MEDIDA_EXPORTACAO"));
    numero(adicionarTexto(QStringLiteral("Alíquota IPI"), QStringLiteral("ALIQUOTA_IPI")));
    edtaliquota_imposto_nacional =
        numero(adicionarTexto(QStringLiteral("Aliquota Nacional"), QStringLiteral("ALIQUOTA_IMPOSTO_NACIONAL")));
    edtaliquota_imposto_importacao =
        numero(adicionarTexto(QStringLiteral("Aliquota Importação"), QStringLiteral("ALIQUOTA_IMPOSTO_IMPORTACAO")));
    numero(adicionarTexto(QStringLiteral("Aliquota Estadual"), QStringLiteral("ALIQUOTA_IMPOSTO_ESTADUAL")));
    numero(adicionarTexto(QStringLiteral("Aliquota Municipal"), QStringLiteral("ALIQUOTA_IMPOSTO_MUNICIPAL")));

    dbimpostos = new GradeDetalhe(*trquery1, this);
    dbimpostos->setObjectName(QStringLiteral("dbimpostos"));
    dbimpostos->perguntaExclusao = QStringLiteral("Desejas Realmente Excluir o Registro ?");
    dbimpostos->dados.setSelectSql(QStringLiteral(
        "SELECT I.EMPRESA, I.CLASSIFICACAO_FISCAL, I.SEQ, I.ESTADO, E.NOME NOME_ESTADO, I.MVA, I.ICMS_ST, "
        "I.PERCENTUAL_REDUCAO_BASE_ST, I.PERCENTUAL_CARGA_TRIB_MEDIA "
        "FROM IMPOSTOS_CLASSIFICACAO_FISCAL I "
        "LEFT OUTER JOIN ALIQUOTA_ESTADO E ON (E.ESTADO = I.ESTADO AND E.EMPRESA = I.EMPRESA) "
        "WHERE I.EMPRESA = :EMPRESA AND I.CLASSIFICACAO_FISCAL = :CLASSIFICACAO_FISCAL ORDER BY I.SEQ"));
    dbimpostos->dados.setInsertSql(QStringLiteral(
        "INSERT INTO IMPOSTOS_CLASSIFICACAO_FISCAL (EMPRESA, CLASSIFICACAO_FISCAL, SEQ, ESTADO, MVA, ICMS_ST, "
        "PERCENTUAL_REDUCAO_BASE_ST, PERCENTUAL_CARGA_TRIB_MEDIA) VALUES (:EMPRESA, :CLASSIFICACAO_FISCAL, :SEQ, "
        ":ESTADO, :MVA, :ICMS_ST, :PERCENTUAL_REDUCAO_BASE_ST, :PERCENTUAL_CARGA_TRIB_MEDIA)"));
    dbimpostos->dados.setModifySql(QStringLiteral(
        "UPDATE IMPOSTOS_CLASSIFICACAO_FISCAL SET ESTADO = :ESTADO, MVA = :MVA, ICMS_ST = :ICMS_ST, "
        "PERCENTUAL_REDUCAO_BASE_ST = :PERCENTUAL_REDUCAO_BASE_ST, "
        "PERCENTUAL_CARGA_TRIB_MEDIA = :PERCENTUAL_CARGA_TRIB_MEDIA WHERE EMPRESA = :OLD_EMPRESA "
        "AND CLASSIFICACAO_FISCAL = :OLD_CLASSIFICACAO_FISCAL AND SEQ = :OLD_SEQ"));
    dbimpostos->dados.setDeleteSql(QStringLiteral(
        "DELETE FROM IMPOSTOS_CLASSIFICACAO_FISCAL WHERE EMPRESA = :OLD_EMPRESA "
        "AND CLASSIFICACAO_FISCAL = :OLD_CLASSIFICACAO_FISCAL AND SEQ = :OLD_SEQ"));

    auto& impostos = dbimpostos->dados;
    impostos.onNewRecord = [this](db::RecordSet& r) {
        const QString ncm = query1->field(QStringLiteral("CADASTRO")).asString().trimmed();
        r.field(QStringLiteral("EMPRESA")).setInt(EmpresaAtual);
        r.field(QStringLiteral("CLASSIFICACAO_FISCAL")).setString(ncm);
    };
    // SEQ continues after every company's rows of the NCM; it is drawn when
    // the row is stored, so two stations adding rows at once never meet. A
    // state another station stored meanwhile is refused by the state's key.
    dbimpostos->numerarAoGravar(
        QStringLiteral("SEQ"),
        [this] {
            db::Query q(*trquery1, QStringLiteral("SELECT MAX(SEQ) FROM IMPOSTOS_CLASSIFICACAO_FISCAL "
                                                  "WHERE CLASSIFICACAO_FISCAL = :CLASSIFICACAO_FISCAL"));
            q.setString(QStringLiteral("CLASSIFICACAO_FISCAL"),
                        dbimpostos->dados.field(QStringLiteral("CLASSIFICACAO_FISCAL")).asString());
            q.open();
            return q.field(0).isNull() ? 1 : q.field(0).asInt() + 1;
        },
        [this] { return estadoRepetido(dbimpostos->dados.field(QStringLiteral("ESTADO")).asString().trimmed()); });
    // A typed state takes the company's state and its name, or clears both.
    impostos.setTextSetter(QStringLiteral("ESTADO"), [this](db::Field, const QString& texto) -> QVariant {
        const QString estado = texto.trimmed().toUpper();
        const std::optional<QString> nome = nomeEstado(estado);
        dbimpostos->dados.field(QStringLiteral("NOME_ESTADO")).setValue(nome ? QVariant(*nome) : QVariant());
        return nome ? QVariant(estado) : QVariant();
    });
    impostos.beforePost = [this](db::RecordSet& r) {
        const QString estado = r.field(QStringLiteral("ESTADO")).asString().trimmed().toUpper();
        const std::optional<QString> nome = nomeEstado(estado);
        if (!nome) {
            // An unregistered state empties the row; it goes after the post.
            r.field(QStringLiteral("ESTADO")).setNull();
            r.field(QStringLiteral("NOME_ESTADO")).setNull();
            return;
        }
        r.field(QStringLiteral("ESTADO")).setString(estado);
        r.field(QStringLiteral("NOME_ESTADO")).setString(*nome);
        if (!PositivoInformado(r.field(QStringLiteral("MVA"))) &&
            !PositivoInformado(r.field(QStringLiteral("PERCENTUAL_CARGA_TRIB_MEDIA"))))
            MensagemAtencao(QStringLiteral("Percentual do MVA não Informado. Verifique..."), true);
        if (!PositivoInformado(r.field(QStringLiteral("ICMS_ST"))))
            MensagemAtencao(
                QStringLiteral("Percentual do ICMS da Substituição Tributária não Informado. Verifique..."), true);
        // One row per state: the invoices read the rate by company, NCM and state.
        // A new row has no SEQ yet: every stored row counts.
        const bool gravada = !r.field(QStringLiteral("SEQ")).isNull();
        db::Query q(*trquery1, QStringLiteral("SELECT FIRST 1 SEQ FROM IMPOSTOS_CLASSIFICACAO_FISCAL "
                                              "WHERE EMPRESA = :EMPRESA AND CLASSIFICACAO_FISCAL = :NCM "
                                              "AND ESTADO = :ESTADO") +
                                   (gravada ? QStringLiteral(" AND SEQ <> :SEQ") : QString()));
        q.setInt(QStringLiteral("EMPRESA"), r.field(QStringLiteral("EMPRESA")).asInt());
        q.setString(QStringLiteral("NCM"), r.field(QStringLiteral("CLASSIFICACAO_FISCAL")).asString());
        q.setString(QStringLiteral("ESTADO"), estado);
        if (gravada)
            q.setInt(QStringLiteral("SEQ"), r.field(QStringLiteral("SEQ")).asInt());
        q.open();
        if (!q.isEmpty())
            MensagemAtencao(estadoRepetido(estado), true);
    };
    dbimpostos->aposPostar = [this](db::RecordSet& r) {
        if (r.field(QStringLiteral("ESTADO")).asString().trimmed().isEmpty())
            r.remove();
    };
    dbimpostos->aoEntrar = [this] { return entrarGrade(); };
    dbimpostos->definirColunas({
        {QStringLiteral("ESTADO"), QStringLiteral("Estado"), 50, {}, {}, {}, {}, false, ui::CharCase::Upper},
        {QStringLiteral("NOME_ESTADO"), QStringLiteral("Nome do Estado"), 160, {}, {}, {}, {}, true},
        {QStringLiteral("MVA"), QStringLiteral("MVA"), 70, {}, QStringLiteral(",0.00"), QStringLiteral("0.00")},
        {QStringLiteral("ICMS_ST"), QStringLiteral("ICMS ST"), 70, {}, QStringLiteral(",0.00"), QStringLiteral("0.00")},
        {QStringLiteral("PERCENTUAL_REDUCAO_BASE_ST"), QStringLiteral("% Red.ST"), 70, {}, QStringLiteral(",0.00"),
         QStringLiteral("0.00")},
        {QStringLiteral("PERCENTUAL_CARGA_TRIB_MEDIA"), QStringLiteral("% Carga Trib.Média"), 110, {},
         QStringLiteral(",0.00"), QStringLiteral("0.00")},
    });
    // The state is typed or chosen (F4, ellipsis); F3 registers a state's rates.
    dbimpostos->colunaCodigo(
        QStringLiteral("ESTADO"), [this] { return pesquisarEstado(); },
        [this] {
            abrirCadastroEstado();
            return QString();
        });
    dbimpostos->colunaDecimal(QStringLiteral("MVA"));
    dbimpostos->colunaDecimal(QStringLiteral("ICMS_ST"));
    dbimpostos->colunasPuladas = {QStringLiteral("NOME_ESTADO")};
    // Enter in the MVA of a row without a state is the way out after the last row.
    dbimpostos->colunaSaida = QStringLiteral("MVA");
    dbimpostos->saiNoEnter = [this] {
        return dbimpostos->dados.field(QStringLiteral("ESTADO")).asString().trimmed().isEmpty();
    };
    dbimpostos->colunaSubida = QStringLiteral("ESTADO");
    auto* titulo = new QLabel(QStringLiteral("Aliquotas do ICMS e do MVA da Substituição Tributaria por Estado"), this);
    adicionarCampo(QString(), titulo);
    adicionarCampo(QString(), dbimpostos);

    adicionarMarcador(QStringLiteral("Convênio 52/91"), QStringLiteral("CONVENIO_52_91"));
    ckinativo = adicionarMarcador(QStringLiteral("Inativo"), QStringLiteral("INATIVO"));
    montar();
    dbimpostos->destinoSaida = btnGravar;
    dbimpostos->destinoSubida = edtdescricao;
    dbimpostos->definirTeclas(keys());
    reabrirImpostos();
}

QString Tfrmcad_classificacao_fiscal::pesquisarEstado()
{
    // Only a state code counts; the cell then reads it as if typed.
    return PesquisarCodigoGrade(windowTitle(), QStringLiteral("Tfrmcons_aliquota_estado"),
                                QStringLiteral("IDXNOME_ESTADO"), 2);
}

void Tfrmcad_classificacao_fiscal::abrirCadastroEstado()
{
    RestaurarTelaAtiva restaurar{windowTitle()};
    AbrirFormulario(QStringLiteral("Tfrmcad_aliquota_estado"), nullptr, true);
}

std::optional<QString> Tfrmcad_classificacao_fiscal::nomeEstado(const QString& estado)
{
    if (estado.isEmpty())
        return std::nullopt;
    db::Query q(*trquery1, QStringLiteral("SELECT NOME FROM ALIQUOTA_ESTADO WHERE EMPRESA = :EMPRESA AND ESTADO = :ESTADO"));
    q.setInt(QStringLiteral("EMPRESA"), EmpresaAtual);
    q.setString(QStringLiteral("ESTADO"), estado);
    q.open();
    if (q.isEmpty())
        return std::nullopt;
    return q.field(0).asString();
}

void Tfrmcad_classificacao_fiscal::reabrirImpostos()
{
    const QString ncm = query1->isActive() ? query1->field(QStringLiteral("CADASTRO")).asString().trimmed() : QString();
    dbimpostos->reabrir([ncm](db::Query& q) {
        q.setInt(QStringLiteral("EMPRESA"), EmpresaAtual);
        q.setString(QStringLiteral("CLASSIFICACAO_FISCAL"), ncm);
    });
}

void Tfrmcad_classificacao_fiscal::valoresPadrao(db::RecordSet& r)
{
    r.field(QStringLiteral("INATIVO")).setString(QStringLiteral("1"));
    r.field(QStringLiteral("CLASSIFICACAO_IMPORTADA")).setString(QStringLiteral("1"));
    for (const char* c : {"REDUCAO_BASE_PIS_COFINS", "ALIQUOTA_DIFERENCIADA_PIS", "ALIQUOTA_DIFERENCIADA_COFINS",
                          "ALIQUOTA_IPI"})
        r.field(QString::fromLatin1(c)).setDouble(0);
    r.field(QStringLiteral("CONVENIO_52_91")).setString(QStringLiteral("1"));
    r.field(QStringLiteral("TIPO_CLASSIFICACAO")).setString(QStringLiteral("0"));
}

void Tfrmcad_classificacao_fiscal::registroCarregado()
{
    const bool novo = query1->state() == db::DatasetState::Insert;
    const bool importada = !novo && query1->field(QStringLiteral("CLASSIFICACAO_IMPORTADA")).asString() == "2";
    edtexcessao_fiscal->setEnabled(!importada);
    edtaliquota_imposto_nacional->setEnabled(!importada);
    edtaliquota_imposto_importacao->setEnabled(!importada);
    ckinativo->setEnabled(novo || query1->field(QStringLiteral("CADASTRO")).asString().trimmed() != ncmReservado);
    reabrirImpostos();
}

void Tfrmcad_classificacao_fiscal::antesGravar()
{
    dbimpostos->cancelar();
}

bool Tfrmcad_classificacao_fiscal::entrarGrade()
{
    return GravarAntesDaGrade(*this);
}

bool Tfrmcad_classificacao_fiscal::podeExcluir()
{
    // The table is shared: products of any company keep their NCM.
    db::Query q(*trquery1, QStringLiteral("SELECT COUNT(CADASTRO) FROM PRODUTO "
                                          "WHERE CLASSIFICACAO_FISCAL = :CLASSIFICACAO_FISCAL"));
    q.setString(QStringLiteral("CLASSIFICACAO_FISCAL"), query1->field(QStringLiteral("CADASTRO")).asString().trimmed());
    q.open();
    const int produtos = q.field(0).asInt();
    if (produtos > 0) {
        MensagemAtencao(QStringLiteral("Existem %1 Produtos que estão Utilizando este NCM, Impossível Excluir este NCM.")
                            .arg(produtos));
        return false;
    }
    return true;
}

void Tfrmcad_classificacao_fiscal::excluirDetalhes(db::Transaction& tr)
{
    // Other companies' rows stay.
    dbimpostos->cancelar();
    db::Query q(tr, QStringLiteral("DELETE FROM IMPOSTOS_CLASSIFICACAO_FISCAL "
                                   "WHERE EMPRESA = :EMPRESA AND CLASSIFICACAO_FISCAL = :CLASSIFICACAO_FISCAL"));
    q.setInt(QStringLiteral("EMPRESA"), EmpresaAtual);
    q.setString(QStringLiteral("CLASSIFICACAO_FISCAL"), query1->field(QStringLiteral("CADASTRO")).asString().trimmed());
    q.execute();
}
