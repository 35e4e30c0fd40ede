#include "parties/campos_parte.h"

#include "frames/formularios.h"
#include "frames/protocolo_pesquisa.h"
#include "parties/ucad_cep.h"
#include "services/globais.h"
#include "services/relogio.h"

#include <QDate>
#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>

namespace {

class DataAoEntrar : public QObject {
public:
    DataAoEntrar(TfrmCadastroBase& tela, ui::DataLineEdit* campo, QString coluna)
        : QObject(campo), tela_(tela), campo_(campo), coluna_(std::move(coluna))
    {
        campo->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override
    {
        if (objeto == campo_ && evento->type() == QEvent::FocusIn)
            entrar();
        return false;
    }

private:
    void entrar()
    {
        db::EditableDataset& linha = *tela_.query1;
        if (!linha.isActive())
            return;
        if (QDate::fromString(campo_->text().trimmed().left(10), QStringLiteral("dd/MM/yyyy")).isValid())
            return;
        if (!linha.isEditing())
            linha.edit();
        linha.field(coluna_).setValue(QDateTime(HojeEstacao(), QTime(0, 0)));
        campo_->selectAll();
    }

    TfrmCadastroBase& tela_;
    ui::DataLineEdit* campo_;
    QString coluna_;
};

} // namespace

ui::DataCodeEdit* AdicionarCampoCep(TfrmCadastroBase& tela, const QString& rotulo, const QString& coluna,
                                    std::function<void(const QString& cep)> escolhido)
{
    auto* campo = new ui::DataCodeEdit(&tela);
    campo->setObjectName(QStringLiteral("edt") + coluna.toLower());
    campo->codeEdit()->setObjectName(QStringLiteral("edt") + coluna.toLower() + QStringLiteral("_codigo"));
    campo->codeEdit()->setEditMask(MascaraCep);
    campo->codeEdit()->setMaximumWidth(110);
    campo->descriptionEdit()->hide();
    static_cast<QHBoxLayout*>(campo->layout())->addStretch(1);
    campo->bind(tela.dsquery, coluna);
    QPointer<TfrmCadastroBase> dona(&tela);
    campo->setLookup([dona, escolhido](ui::Trigger) {
        if (!dona)
            return;
        PedidoPesquisa pedido;
        pedido.modo = QStringLiteral("n");
        pedido.indiceNome = QStringLiteral("IDXCIDADE_CEP");
        RespostaPesquisa resposta;
        {
            RestaurarTelaAtiva restaurar{dona->windowTitle()};
            resposta = Pesquisar(pedido, [] { AbrirFormulario(QStringLiteral("Tfrmcons_cep"), nullptr, true); });
        }
        const QString cep = resposta.texto.trimmed();
        if (!cep.isEmpty() && cep.size() <= 10 && escolhido)
            escolhido(cep);
    });
    campo->setOpenRegistration([dona, campo] {
        if (!dona)
            return;
        RestaurarTelaAtiva restaurar{dona->windowTitle()};
        AbrirCadastroCep(campo->codeEdit()->valueText(), AberturaCep::Cadastro);
    });
    tela.adicionarCampo(rotulo, campo);
    return campo;
}

void DataDeHojeAoEntrar(TfrmCadastroBase& tela, ui::DataLineEdit* campo, const QString& coluna)
{
    new DataAoEntrar(tela, campo, coluna);
}
