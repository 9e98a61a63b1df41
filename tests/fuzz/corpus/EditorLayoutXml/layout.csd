<GameFile>
  <PropertyGroup Name="Seed" Type="Layer" Version="3.10.0.0"/>
  <Content ctype="GameProjectContent">
    <Content>
      <Animation Duration="20" Speed="1.0" ActivedAnimationName="a">
        <Timeline ActionTag="7" Property="Position">
          <PointFrame FrameIndex="0" X="0" Y="0"><EasingData Type="2"/></PointFrame>
          <PointFrame FrameIndex="20" X="10" Y="5" Tween="False"/>
        </Timeline>
        <Timeline ActionTag="7" Property="FileData">
          <TextureFrame FrameIndex="0"><TextureFile Type="MarkedSubImage" Path="f" Plist="s.plist"/></TextureFrame>
        </Timeline>
        <Timeline ActionTag="7" Property="ActionValue">
          <InnerActionFrame FrameIndex="0" InnerActionType="LoopAction" CurrentAniamtionName="a"/>
        </Timeline>
      </Animation>
      <ObjectData Name="Root" ctype="GameNodeObjectData">
        <Size X="100" Y="100"/>
        <Children>
          <AbstractNodeData Name="n" ActionTag="7" Tag="2" Alpha="128" ctype="SingleNodeObjectData">
            <Position X="1" Y="2"/><Scale ScaleX="2" ScaleY="2"/><CColor A="255" R="1" G="2" B="3"/>
          </AbstractNodeData>
          <AbstractNodeData Name="s" ctype="SpriteObjectData"><FileData Type="Normal" Path="missing.png"/><BlendFunc Src="770" Dst="771"/></AbstractNodeData>
          <AbstractNodeData Name="p" ctype="ParticleObjectData"><FileData Type="Normal" Path="missing.plist"/></AbstractNodeData>
          <AbstractNodeData Name="a" ctype="SimpleAudioObjectData" Loop="True"><FileData Type="Normal" Path="a.wav"/></AbstractNodeData>
          <AbstractNodeData Name="w" ctype="WidgetObjectData" CallBackType="Click" CallBackName="c" HorizontalEdge="LeftEdge"/>
          <AbstractNodeData Name="x" ctype="ProjectNodeObjectData"><FileData Type="Normal" Path="missing.csd"/></AbstractNodeData>
        </Children>
      </ObjectData>
      <AnimationList><AnimationInfo Name="a" StartIndex="0" EndIndex="20"/></AnimationList>
    </Content>
  </Content>
</GameFile>
