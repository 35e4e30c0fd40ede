#pragma once
// The correction letters (CC-e) of an authorised CT-e: each letter numbered
// within its CT-e (series, CT-e number, sequence) with the corrected fields
// chosen from the catalogue; the letter is sent and printed by the CT-e
// companion, which writes its outcome back into the letter's row.
#include "frames/cadastro_base.h"

#include <memory>

class GradeDetalhe;
class QLineEdit;
class QPushButton;

class Tfrmmov_carta_correcao_cte : public TfrmCadastroBase {
    Q_OBJECT
public:
    explicit Tfrmmov_carta_correcao_cte(QWidget* parent = nullptr);
    ~Tfrmmov_carta_correcao_cte() override;

    // What the declaration's rules reach of the screen.
    struct Estado;

    int serieTrabalho() const;

    QLineEdit* edtserie = nullptr;
    ui::DataCodeEdit* edtnumero = nullptr; // the CT-e
    QLineEdit* edttotal = nullptr;
    QLineEdit* edtdestinatario = nullptr;
    QLineEdit* edtnome_destinatario = nullptr;
    QLineEdit* edtdata_emissao = nullptr;
    QLineEdit* edtendereco_destinatario = nullptr;
    ui::DataLineEdit* edtseq = nullptr;
    ui::DataLineEdit* edtemissao = nullptr;
    ui::DataLineEdit* edtstatus = nullptr;
    GradeDetalhe* dbcarta_correcao_cte = nullptr;
    QPushButton* btnxml = nullptr;
    QPushButton* btnimprimir = nullptr;

    // "&Enviar SEF": the letter shown handed to the CT-e companion (also
    // at the end of a save by "Gravar", which starts a new letter next).
    void enviar(bool depoisDeGravar = false);
    // "&Imprimir \ E-mail": the companion prints the letter shown.
    void imprimir();

protected:
    bool verificarCampos() override;
    void antesGravar() override;
    void aposGravar(const QVariant& codigo) override;
    void registroCarregado() override;
    void valoresPadrao(db::RecordSet& r) override;
    bool podeExcluir() override;
    void excluirDetalhes(db::Transaction& tr) override;
    QString referenciaLog(const QVariant& codigo) const override;
    QString observacaoLog() const override;
    void aoLimpar() override;

private:
    Tfrmmov_carta_correcao_cte(std::shared_ptr<Estado> estado, QWidget* parent);
    std::optional<LinhaCadastro> lerConhecimento(int numero, bool escolhido);
    void mostrarConhecimento(const QStringList& valores);
    void montarItens();
    void reabrirItens();
    // Why the letter as stored now takes no entry (empty: it takes them).
    static QString recusaStatusGravado(const QString& status);
    // The letter shown again as stored, the CT-e number in focus.
    void mostrarGravada();
    void serieDigitada();
    void pesquisarCarta(bool carregarCarta);
    QString texto(const QString& coluna) const;
    int contarItens();

    std::shared_ptr<Estado> estado_;
    bool excluindo_ = false;
    bool mantendoSerie_ = false;
};
