#include "fiscal_tables/ucad_motivo_desoneracao_icms.h"

#include "services/globais.h"
#include "services/udm.h"
#include "platform/db/query.h"

namespace {

DeclaracaoCadastro declaracaoMotivo()
{
    DeclaracaoCadastro d;
    d.tabela = QStringLiteral("MOTIVO_DESONERACAO_ICMS");
    d.porEmpresa = false;
    d.rotuloDescricao = QStringLiteral("Descrição do Motivo de Desoneração do ICMS");
    d.classeConsulta = QStringLiteral("Tfrmcons_motivo_desoneracao_icms");
    d.commitRetaining = true;
    d.novoRegistroSomentePeloBotao = true;
    d.campos = {QStringLiteral("DESCRICAO"), QStringLiteral("INATIVO")};
    // A code another station took first: told so, stored under the next one.
    d.mensagemCodigoEmUso =
        QStringLiteral("Registros Duplicados. O Registro está sendo utilizado por outro usuário. Verifique...");
    return d;
}

} // namespace

Tfrmcad_motivo_desoneracao_icms::Tfrmcad_motivo_desoneracao_icms(QWidget* parent)
    : TfrmCadastroBase(QStringLiteral("frmcad_motivo_desoneracao_icms"),
                       QStringLiteral("Cadastro de Motivo de Desoneração do ICMS..."), declaracaoMotivo(), parent)
{
    AbrirParametrosEmpresa();
    edtdescricao->setMaximumLength(150);

    dbtributo = new GradeDetalhe(*trquery1, this);
    dbtributo->setObjectName(QStringLiteral("dbtributo"));
    dbtributo->perguntaExclusao = QStringLiteral("Confirma a exclusão permanente do registro?");
    // The situation is kept as the CST number; the company's ICMS code of
    // origin 0 ("040" for 40) names it.
    dbtributo->dados.setSelectSql(QStringLiteral(
        "SELECT I.CADASTRO, I.SEQ, I.TRIBUTO_ICMS, T.DESCRICAO DESCRICAO_TRIBUTO_ICMS "
        "FROM IT_MOTIVO_DESONERACAO_ICMS I LEFT OUTER JOIN TRIBUTO T ON (T.EMPRESA = :EMPRESA "
        "AND T.CADASTRO = LPAD(CAST(I.TRIBUTO_ICMS AS VARCHAR(3)), 3, '0')) "
        "WHERE I.CADASTRO = :CADASTRO ORDER BY I.CADASTRO, I.SEQ"));
    dbtributo->dados.setInsertSql(QStringLiteral("INSERT INTO IT_MOTIVO_DESONERACAO_ICMS (CADASTRO, SEQ, TRIBUTO_ICMS) "
                                                 "VALUES (:CADASTRO, :SEQ, :TRIBUTO_ICMS)"));
    dbtributo->dados.setModifySql(QStringLiteral("UPDATE IT_MOTIVO_DESONERACAO_ICMS SET TRIBUTO_ICMS = :TRIBUTO_ICMS "
                                                 "WHERE CADASTRO = :OLD_CADASTRO AND SEQ = :OLD_SEQ"));
    dbtributo->dados.setDeleteSql(QStringLiteral("DELETE FROM IT_MOTIVO_DESONERACAO_ICMS "
                                                 "WHERE CADASTRO = :OLD_CADASTRO AND SEQ = :OLD_SEQ"));
    auto& tributos = dbtributo->dados;
    tributos.onNewRecord = [this](db::RecordSet& r) {
        r.field(QStringLiteral("CADASTRO")).setInt(query1->field(QStringLiteral("CADASTRO")).asInt());
    };
    // The row's number is drawn when it is stored: another station may be
    // adding rows to the same reason.
    dbtributo->numerarAoGravar(QStringLiteral("SEQ"), [this] {
        db::Query q(*trquery1, QStringLiteral("SELECT MAX(SEQ) FROM IT_MOTIVO_DESONERACAO_ICMS WHERE CADASTRO = :CADASTRO"));
        q.setInt(QStringLiteral("CADASTRO"), dbtributo->dados.field(QStringLiteral("CADASTRO")).asInt());
        q.open();
        return q.field(0).isNull() ? 1 : q.field(0).asInt() + 1;
    });
    // A typed code counts only when the company has it; it is kept as its CST number.
    tributos.setTextSetter(QStringLiteral("TRIBUTO_ICMS"), [this](db::Field, const QString& texto) -> QVariant {
        const QString codigo = texto.trimmed();
        std::optional<QString> descricao;
        bool numero = false;
        const int cst = codigo.toInt(&numero);
        if (numero) {
            descricao = BuscarCadastroTexto(*trquery1, cadastros::tributo(), codigo);
            if (!descricao && codigo.size() < 3) // "40" names the code "040"
                descricao = BuscarCadastroTexto(*trquery1, cadastros::tributo(), codigo.rightJustified(3, QLatin1Char('0')));
        }
        dbtributo->dados.field(QStringLiteral("DESCRICAO_TRIBUTO_ICMS"))
            .setValue(descricao ? QVariant(*descricao) : QVariant());
        return descricao ? QVariant(cst) : QVariant();
    });
    dbtributo->aposPostar = [](db::RecordSet& r) {
        // A row left without a code is not kept.
        if (r.field(QStringLiteral("TRIBUTO_ICMS")).isNull())
            r.remove();
    };
    dbtributo->aoEntrar = [this] { return entrarGrade(); };
    dbtributo->definirColunas({
        {QStringLiteral("TRIBUTO_ICMS"), QStringLiteral("Tributo"), 70, {}, {}, {}, {}, false},
        {QStringLiteral("DESCRICAO_TRIBUTO_ICMS"), QStringLiteral("Descrição do Tributo de ICMS"), 320, {}, {}, {},
         {}, true},
    });
    dbtributo->colunaCodigo(QStringLiteral("TRIBUTO_ICMS"), [this] { return pesquisarTributo(); });
    // Enter on a row without a code leaves the grid for "Inativo".
    dbtributo->colunaSaida = QStringLiteral("TRIBUTO_ICMS");
    dbtributo->saiNoEnter = [this] {
        return dbtributo->dados.field(QStringLiteral("TRIBUTO_ICMS")).asString().trimmed().isEmpty();
    };
    dbtributo->colunaSubida = QStringLiteral("TRIBUTO_ICMS");
    adicionarCampo(QString(), dbtributo);
    ckinativo = adicionarMarcador(QStringLiteral("Inativo"), QStringLiteral("INATIVO"));
    montar();
    dbtributo->destinoSaida = ckinativo;
    dbtributo->destinoSubida = edtdescricao;
    dbtributo->definirTeclas(keys());
    reabrirTributos();
}

void Tfrmcad_motivo_desoneracao_icms::reabrirTributos()
{
    const bool novo = !query1->isActive() || query1->state() == db::DatasetState::Insert;
    const int motivo = novo ? 0 : query1->field(QStringLiteral("CADASTRO")).asInt();
    dbtributo->reabrir([motivo, novo](db::Query& q) {
        q.setInt(QStringLiteral("EMPRESA"), novo ? 0 : EmpresaAtual);
        q.setInt(QStringLiteral("CADASTRO"), motivo);
    });
}

QString Tfrmcad_motivo_desoneracao_icms::pesquisarTributo()
{
    // The cell reads the code as if typed: unknown codes empty the row's code.
    return PesquisarCodigoGrade(windowTitle(), QStringLiteral("Tfrmcons_tributo"),
                                QStringLiteral("IDXDESCRICAO_TRIBUTO"), 10);
}

void Tfrmcad_motivo_desoneracao_icms::valoresPadrao(db::RecordSet& r)
{
    r.field(QStringLiteral("INATIVO")).setString(QStringLiteral("1"));
}

void Tfrmcad_motivo_desoneracao_icms::registroCarregado()
{
    reabrirTributos();
}

void Tfrmcad_motivo_desoneracao_icms::antesGravar()
{
    dbtributo->cancelar();
}

bool Tfrmcad_motivo_desoneracao_icms::entrarGrade()
{
    return GravarAntesDaGrade(*this);
}

void Tfrmcad_motivo_desoneracao_icms::excluirDetalhes(db::Transaction& tr)
{
    dbtributo->cancelar();
    db::Query q(tr, QStringLiteral("DELETE FROM IT_MOTIVO_DESONERACAO_ICMS WHERE CADASTRO = :CADASTRO"));
    q.setInt(QStringLiteral("CADASTRO"), query1->field(QStringLiteral("CADASTRO")).asInt());
    q.execute();
}
