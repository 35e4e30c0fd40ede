#include "hr/ucad_horario_trabalho.h"

#include "frames/cadastros.h"
#include "hr/horas.h"
#include "hr/listas_rh.h"
#include "services/mensagens.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QPointer>
#include <QTimer>

namespace {

DeclaracaoCadastro declaracaoHorario()
{
    DeclaracaoCadastro d;
    d.tabela = QStringLiteral("HORARIO_TRABALHO");
    d.rotuloDescricao = QStringLiteral("Descrição do Horário de Trabalho");
    d.classeConsulta = QStringLiteral("Tfrmcons_horario_trabalho");
    d.indiceNome = QStringLiteral("IDXDESCRICAO_HORARIO_TRABALHO");
    d.usoRegistro = [](db::Transaction& tr, const QVariant& codigo) {
        return TabelasQueUsam(tr, {{QStringLiteral("FUNCIONARIO"), QStringLiteral("HORARIO")}}, codigo);
    };
    return d;
}

const CampoHorarioTrabalho* campoDaColuna(const QString& coluna)
{
    for (const CampoHorarioTrabalho& c : CamposHorarioTrabalho())
        if (c.coluna == coluna)
            return &c;
    return nullptr;
}

} // namespace

Tfrmcad_horario_trabalho::Tfrmcad_horario_trabalho(QWidget* parent)
    : TfrmCadastroBase(QStringLiteral("frmcad_horario_trabalho"), QStringLiteral("Cadastro dos Horários de Trabalho..."),
                       declaracaoHorario(), parent)
{
    edtdescricao->setMaximumLength(50);
    const auto grupo = [this](const QString& titulo) {
        auto* g = new QGroupBox(titulo, this);
        auto* f = new QFormLayout(g);
        formulario()->addRow(g);
        adicionarEm(f);
        return f;
    };
    grupo(QStringLiteral(" Horário de Trabalho de Segunda a Sexta "));
    const auto linha = [this](std::initializer_list<std::pair<const char*, const char*>> itens) {
        ui::DataLineEdit* primeiro = nullptr;
        for (const auto& [rotulo, coluna] : itens) {
            ui::DataLineEdit* e = campoHora(QString::fromUtf8(rotulo), QString::fromLatin1(coluna));
            if (primeiro)
                juntarNaLinha(primeiro, e);
            else
                primeiro = e;
        }
    };
    linha({{"Entrada 01", "ENTRADA_01_SEGUNDA_A_SEXTA"},
           {"Saída 01", "SAIDA_01_SEGUNDA_A_SEXTA"},
           {"Entrada Café", "ENTRADA_CAFE_01_SEGUNDA_A_SEXTA"},
           {"Saída Café", "SAIDA_CAFE_01_SEGUNDA_A_SEXTA"}});
    linha({{"Entrada 02", "ENTRADA_02_SEGUNDA_A_SEXTA"},
           {"Saída 02", "SAIDA_02_SEGUNDA_A_SEXTA"},
           {"Entrada Café", "ENTRADA_CAFE_02_SEGUNDA_A_SEXTA"},
           {"Saída Café", "SAIDA_CAFE_02_SEGUNDA_A_SEXTA"}});
    grupo(QStringLiteral(" Horário de Trabalho aos Sábados "));
    linha({{"Entrada", "ENTRADA_SABADO"},
           {"Saída", "SAIDA_SABADO"},
           {"Entrada Café", "ENTRADA_CAFE_SABADO"},
           {"Saída Café", "SAIDA_CAFE_SABADO"}});
    adicionarEm(nullptr);
    linha({{"Minutos Tolerados", "MINUTOS_TOLERADOS"}, {"DSR", "DSR"}});
    montar();
}

void Tfrmcad_horario_trabalho::screenShown()
{
    // The order is set once the screen has its final parent.
    OrdenarTabulacao(formulario());
    TfrmCadastroBase::screenShown();
}

ui::DataLineEdit* Tfrmcad_horario_trabalho::campoHora(const QString& rotulo, const QString& coluna)
{
    ui::DataLineEdit* e = adicionarTexto(rotulo, coluna, ui::CharCase::Normal);
    e->setEditMask(QStringLiteral("##:##;1; "));
    e->setMaximumWidth(60);
    campos.insert(coluna, e);
    const CampoHorarioTrabalho* campo = campoDaColuna(coluna);
    if (!campo || campo->opcional)
        return e; // DSR: kept as typed, checked by the save
    QPointer<ui::DataLineEdit> volta(e);
    query1->setTextSetter(coluna, [campo, volta](db::Field, const QString& texto) -> QVariant {
        if (const std::optional<QString> hora = NormalizarHora(texto))
            return *hora;
        // The field is emptied and keeps the cursor until a valid time is typed.
        MensagemAtencao(campo->mensagemDigitada);
        ui::noteRefusedInput();
        QTimer::singleShot(0, volta, [volta] {
            if (volta)
                volta->setFocus(Qt::OtherFocusReason);
        });
        return QVariant();
    });
    return e;
}

void Tfrmcad_horario_trabalho::valoresPadrao(db::RecordSet& registro)
{
    for (const CampoHorarioTrabalho& c : CamposHorarioTrabalho())
        if (!c.opcional)
            registro.field(c.coluna).setString(QStringLiteral("00:00"));
}

bool Tfrmcad_horario_trabalho::verificarCampos()
{
    if (!TfrmCadastroBase::verificarCampos())
        return false;
    dsquery->storeAll();
    const std::optional<FalhaHorarioTrabalho> falha = VerificarHorarioTrabalho([this](const QString& coluna) {
        const db::Field f = query1->field(coluna);
        return f.asString();
    });
    if (!falha)
        return true;
    MensagemAtencao(falha->mensagem);
    focar(campos.value(falha->coluna));
    return false;
}
