#pragma once
// Natures of operation of the current company: the tax, billing and stock
// switches behind each CFOP.
#include "frames/cadastro_base.h"

class QTabWidget;

class Tfrmcad_natureza_operacao : public TfrmCadastroBase {
    Q_OBJECT
public:
    explicit Tfrmcad_natureza_operacao(QWidget* parent = nullptr);

    ui::DataLineEdit* edtdescricao_nota_fiscal = nullptr;
    ui::DataComboBox* cbtipo = nullptr;
    QTabWidget* pc = nullptr;
    ui::DataRadioGroup* rgtipo_operacao_mercadoria = nullptr;
    ui::DataLineEdit* edtpercentual_diferimento = nullptr;
    ui::DataCheckBox* ckinativo = nullptr;
    // The switches by column.
    ui::DataCheckBox* marcador(const QString& coluna) const { return marcadores_.value(coluna); }
    ui::DataCodeEdit* referencia(const QString& coluna) const { return referencias_.value(coluna); }

protected:
    void valoresPadrao(db::RecordSet& r) override;
    bool verificarCampos() override;

private:
    void adicionarReferenciaFiscal(const CadastroCodigo& cadastro, const QString& coluna, const QString& rotulo,
                                   int tamanhoResposta, bool textoDescricao = true);
    QWidget* abaMarcadores(const QList<QPair<QString, QString>>& marcadores);
    bool verificarIcms();
    bool verificarIpi();
    QHash<QString, ui::DataCheckBox*> marcadores_;
    QHash<QString, ui::DataCodeEdit*> referencias_;
};
